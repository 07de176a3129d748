#pragma once
// The one-page summary of a vehicle: the 47 lines the printed report sends
// and the command line shows.
#include <ostream>
#include <string>
#include <vector>

#include "core/numbers/calendar.h"
#include "core/vehicles/state.h"

namespace core {

// The lines without their line ends, in code page 437. `chain`, the latest
// chain value of the history (empty when it has none), stands on line 13,
// which is otherwise blank, by its first 16 digits.
std::vector<std::string> summaryLines(const VehicleRecord& record, CalendarDate date, const std::string& chain = "");

// pxm --summary: the lines of the vehicle of slot `slot` (1..5) of
// `dataDir` ("" or "." for the current directory) in UTF-8, LF ended. An
// empty or missing slot is a failure naming its file. False after a
// failure told on `err` as one line "pxm: ...".
bool printSummary(const std::string& dataDir, int slot, CalendarDate today, std::ostream& out, std::ostream& err);

}  // namespace core
