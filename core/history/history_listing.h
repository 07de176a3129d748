#pragma once
// pxm --history: the history of saves, of one slot or of all, as a table
// for a person or as CSV. Text from history.csv reaches a terminal with its
// control characters quoted (core/text/terminal_text.h); CSV for a file or
// a pipe stays as it is.
#include <optional>
#include <ostream>
#include <string>

#include "core/history/listing_layout.h"

namespace core {

// The history of `dataDir` ("" or "." for the current directory), of slot
// `slot` or of every slot, written to `out` in UTF-8: as a table, the time
// to the minute, slot, vehicle, event and what changed; as CSV,
// history.csv's own columns. It changes nothing there. False after a failure told on `err` as one line "pxm: ...".
bool printHistory(const std::string& dataDir, std::optional<int> slot, ListingLayout layout, std::ostream& out,
                  std::ostream& err);

}  // namespace core
