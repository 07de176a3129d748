#pragma once
// history.csv line by line, each with its number, in bounded memory
// whatever the file's size: what --history, --verify, --report and
// --close-year read. Another file kept as history.csv is (trips.csv) is
// read the same way through its own LineFormat.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "core/files/descriptor.h"
#include "core/text/csv.h"

namespace core {

// What the lines of a chained CSV file are: which record is its header,
// which a line of its own, the chain value a line ends in; what a new file
// starts with and how a line is chained. No line of the file is longer than
// `longestLine` bytes, so a quote that is never closed costs a bounded look
// ahead.
struct LineFormat {
    bool (*isHeader)(const CsvRecord& fields);
    bool (*isRow)(const CsvRecord& fields);
    std::string (*chainOf)(const CsvRecord& row);    // "" for a line without one
    const CsvRecord& (*header)();                    // a new file's first line
    std::string (*chained)(std::string& previous, const CsvRecord& row);  // as chainedLine (history_chain.h)
    std::size_t longestLine;
    // The columns of a plain line, whose first chained line after lines
    // without a chain records them (history_chain.h: appendChained); 0 for
    // a format without lines from before its chain.
    std::size_t recordsUnchained = 0;
};

// history.csv's.
const LineFormat& historyLineFormat();

struct HistoryLine {
    std::size_t number = 0;           // from 1, the header's line included
    std::optional<CsvRecord> record;  // a line's fields (the format's row), with its chain when it has one
    bool header = false;              // the header line, with or without its chain column
    bool ended = true;                // false for a last line without its line end (a torn append)
    std::string text;                 // the line as it stands in the file, its line end included
    off_t at = 0;                     // where the line starts in the file
};

// A history line as it stands in the file: its fields with their quotes
// (csv.h: readCsvFields), the chain the last when it has one, and the
// whole line without its line end. Views that last until the call given
// them returns.
struct HistoryRowText {
    const std::vector<std::string_view>& fields;
    std::string_view line;
};

// history.csv opened for reading, to be read from its start as often as
// needed. A missing file has no lines; one that cannot be read, or that a
// link leads to against the rule of data_path.h, is a DataFileError, from
// the opening on.
class OpenHistory {
public:
    explicit OpenHistory(const std::string& historyFile, const LineFormat& format = historyLineFormat());

    // Calls `each` for every line, oldest first.
    void forEachLine(const std::function<void(const HistoryLine&)>& each) const;

    // Calls `each` for every history line, oldest first, as its
    // kHistoryColumns fields (without its chain or link); lines that are
    // not history lines (the header, an unfinished last one, one a crash
    // cut short) are skipped.
    void forEachRow(const std::function<void(const CsvRecord&)>& each) const;

    // The same history lines as they stand, nothing copied: what a listing
    // that copies them reads.
    void forEachRowText(const std::function<void(const HistoryRowText&)>& each) const;

private:
    std::string file_;
    const LineFormat& format_;
    Descriptor fd_;
};

// OpenHistory(historyFile).forEachLine(each).
void forEachHistoryLine(const std::string& historyFile, const std::function<void(const HistoryLine&)>& each);

// The same over the open file `fd` from byte `from` on (its line numbers
// counted from there); a read failure is a DataFileError naming `file`.
void forEachLineFrom(int fd, off_t from, const std::string& file, const std::function<void(const HistoryLine&)>& each,
                     const LineFormat& format = historyLineFormat());

}  // namespace core
