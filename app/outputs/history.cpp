// --history[=N]: the history of saves, a table on a terminal unless --csv.
#include <iostream>

#include "app/outputs/circumstances.h"
#include "app/outputs/outputs.h"
#include "core/history/history_listing.h"

namespace app::outputs {

bool history(const Options& o) {
    const core::HistoryLayout layout = !toTerminal() ? core::HistoryLayout::Csv
                                       : o.csv       ? core::HistoryLayout::CsvOnTerminal
                                                     : core::HistoryLayout::Table;
    return core::printHistory("", o.slot, layout, std::cout, std::cerr);
}

}  // namespace app::outputs
