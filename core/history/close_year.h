#pragma once
// pxm --close-year=YYYY: the year's records moved into DATA/YYYY, a data
// directory of its own that is closed for good, and the live vehicles
// started on the new year with their odometers carried.
#include <cstddef>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "core/files/file_ops.h"
#include "core/history/history_lines.h"
#include "core/history/summary.h"

namespace core {

// A log kept beside the history as the history is (the trip log): the
// archive keeps its lines up to the year's end as they are, and the new
// year's file its lines after it, chained anew. A line's year is that of
// its local time, in column `timeColumn`.
struct YearLog {
    const char* name;          // in the data directory
    const LineFormat* format;  // its lines
    std::size_t timeColumn;
};

// Closes `year` in `dataDir`: the archive is built in a temporary folder
// beside it and renamed into place, then each vehicle file, the history
// and each of `logs` there are replaced with the safe save. On any failure
// what was done is undone, the partial archive removed, and the step and
// file told on `err`. The writes go through `ops`. False after a failure or
// a refusal.
bool closeYear(const std::string& dataDir, int year, CalendarDate today, std::time_t now, std::ostream& out,
               std::ostream& err, const FileOps& ops = systemFileOps(), const std::vector<YearLog>& logs = {});

}  // namespace core
