#pragma once
// pxm --report: each month's costs and miles of the year so far (of the
// closed year inside its archive), per vehicle, from the history.
#include <optional>
#include <ostream>
#include <string>

#include "core/history/summary.h"

namespace core {

// Names from the history reach a terminal with their control characters
// quoted (core/text/terminal_text.h); CSV for a file or a pipe stays as it is.
enum class ReportLayout {
    Table,          // for a person: a table of at most 80 columns and a bar chart of each month's cost,
                    // then the history's latest chain value
    Csv,            // a header, then one line per month, brought forward and total of each vehicle
    CsvOnTerminal,  // the same on a terminal
};

struct ReportStyle {
    ReportLayout layout = ReportLayout::Table;
    bool unicode = true;  // block characters for the chart; '#' without
};

// The report of slot `slot`, or of every slot, for the year of `today`
// (or the closed year `dataDir` holds). False after a failure told on
// `err`.
bool printReport(const std::string& dataDir, std::optional<int> slot, ReportStyle style, CalendarDate today,
                 std::ostream& out, std::ostream& err);

}  // namespace core
