#pragma once
// What pxm prints when asked on the command line instead of taking the
// screen: one vehicle's summary, the figures of every vehicle, the history
// of saves. Each reads the files in `dataDir` ("" or "." for the current
// directory) and changes nothing there, writes its output to `out` in
// UTF-8, reports a failure to `err` as one line "pxm: ..." and returns
// whether it was done (false after a failure).
#include <optional>
#include <ostream>
#include <string>

#include "core/history/summary.h"

namespace app {

// The 47 lines of the printed summary of slot `slot` (1..5), LF ended. An
// empty or missing slot is a failure naming its file.
bool printSummary(const std::string& dataDir, int slot, core::CalendarDate today, std::ostream& out, std::ostream& err);

// A CSV header, then one line per slot holding a vehicle: its totals, the
// business share the statistics show and the cost per mile.
bool printExport(const std::string& dataDir, std::ostream& out, std::ostream& err);

// Text from history.csv reaches a terminal with its control characters
// quoted (core/text/terminal_text.h); CSV for a file or a pipe stays as it is.
enum class HistoryLayout {
    Table,          // for a person: time to the minute, slot, vehicle, event, what changed
    Csv,            // history.csv's own columns, header first
    CsvOnTerminal,  // the same on a terminal
};

// The history of slot `slot`, or of every slot.
bool printHistory(const std::string& dataDir, std::optional<int> slot, HistoryLayout layout, std::ostream& out,
                  std::ostream& err);

}  // namespace app
