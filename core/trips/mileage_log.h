#pragma once
// pxm --mileage-log: one vehicle's trip log of the year as pages of plain
// text for a printer or a PDF (a form feed between pages): a header with
// the year's figures, every trip with its corrections beside it, the
// mileage saves that recorded miles as totals, page numbers, and the chain
// value of the log's last line, so that a paper copy anchors the file.
#include <ostream>
#include <string>

#include "core/numbers/calendar.h"

namespace core {

inline constexpr int kLogPageLines = 60;
inline constexpr int kLogPageWidth = 78;

// The log of slot `slot` for the year of `today` (or the closed year
// `dataDir` holds). An empty slot is a failure naming its file. False after
// a failure told on `err`.
bool printMileageLog(const std::string& dataDir, int slot, CalendarDate today, std::ostream& out, std::ostream& err);

}  // namespace core
