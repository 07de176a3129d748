#pragma once
// pxm --report: each month's costs and miles of the year so far (of the
// closed year inside its archive), per vehicle, from the history.
#include <optional>
#include <ostream>
#include <string>

#include "core/history/listing_layout.h"
#include "core/history/summary.h"

namespace core {

// Names from the history reach a terminal with their control characters
// quoted (core/text/terminal_text.h); CSV for a file or a pipe stays as it is.
struct ReportStyle {
    ListingLayout layout = ListingLayout::Table;
    bool unicode = true;  // block characters for the chart; '#' without
};

// The report of slot `slot`, or of every slot, for the year of `today`
// (or the closed year `dataDir` holds): as a table, each month's cost with
// a bar chart, then the history's latest chain value; as CSV, one line per
// month, brought forward and total of each vehicle. False after a failure told on
// `err`.
bool printReport(const std::string& dataDir, std::optional<int> slot, ReportStyle style, CalendarDate today,
                 std::ostream& out, std::ostream& err);

}  // namespace core
