#pragma once
// history.csv line by line, each with its number, in bounded memory: what
// --verify, --report and --close-year read.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

#include "core/csv.h"

namespace core {

struct HistoryLine {
    std::size_t number = 0;           // from 1, the header's line included
    std::optional<CsvRecord> record;  // a history line's fields, with its chain when it has one
    bool header = false;              // the header line, with or without its chain column
    bool ended = true;                // false for a last line without its line end (a torn append)
    std::string text;                 // the line as it stands in the file, its line end included
};

// Calls `each` for every line of `historyFile`, oldest first. A missing
// file has no lines; one that cannot be read is a DataFileError.
void forEachHistoryLine(const std::string& historyFile, const std::function<void(const HistoryLine&)>& each);

// The same over the open file `fd` from byte `from` on (its line numbers
// counted from there); a read failure is a DataFileError naming `file`.
void forEachLineFrom(int fd, off_t from, const std::string& file, const std::function<void(const HistoryLine&)>& each);

}  // namespace core
