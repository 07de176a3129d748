#pragma once
// pxm --close-year=YYYY: the year's records moved into DATA/YYYY, a data
// directory of its own that is closed for good, and the live vehicles
// started on the new year with their odometers carried.
#include <ctime>
#include <ostream>
#include <string>

#include "core/files/file_ops.h"
#include "core/history/summary.h"

namespace core {

// Closes `year` in `dataDir`: the archive is built in a temporary folder
// beside it and renamed into place, then each vehicle file and the history
// are replaced with the safe save. On any failure what was done is undone,
// the partial archive removed, and the step and file told on `err`. The
// writes go through `ops`. False after a failure or a refusal.
bool closeYear(const std::string& dataDir, int year, CalendarDate today, std::time_t now, std::ostream& out,
               std::ostream& err, const FileOps& ops = systemFileOps());

}  // namespace core
