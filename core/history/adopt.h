#pragma once
// Vehicles stored before their slot had any history line (a data
// directory from before the history, or a vehicle never saved since):
// taken in once, as they are found, so that --verify can hold every
// vehicle file against a line of its slot from then on.
#include <ctime>
#include <string>

#include "core/files/file_ops.h"

namespace core {

// At the first start in `dataDir` that may write there (no chain value is
// kept for it yet, kept_chain.h), appends an adopted line for each vehicle
// file that holds a vehicle whose slot has no history line, then keeps the
// directory's chain value, which marks it done: a vehicle file put in
// later is not taken in. Nothing in a closed year (one whose mark is gone
// too: its history ends in the close's lines, or SHA256SUMS lists the mark)
// or a directory pxm may not write. A failure leaves the rest undone, for --verify to tell and a
// later start to do. Returns how many vehicles were adopted.
int adoptVehicles(const std::string& dataDir, std::time_t now, const FileOps& ops = systemFileOps());

}  // namespace core
