#pragma once
// pxm --export: the figures of every vehicle as CSV.
#include <ostream>
#include <string>

namespace core {

// A CSV header, then one line per slot of `dataDir` ("" or "." for the
// current directory) holding a vehicle: its totals, the business share the
// statistics show and the cost per mile. It changes nothing there. False
// after a failure told on `err` as one line "pxm: ..." (the other slots are
// still written).
bool printExport(const std::string& dataDir, std::ostream& out, std::ostream& err);

}  // namespace core
