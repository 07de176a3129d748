#pragma once
// The chain that makes any change to history.csv made outside pxm show:
// each line's last field is the SHA-256 (hex) of the previous line's chain
// value and the line's other fields, so a line changed, removed or put in
// by hand breaks the chain from there on.
#include <sys/types.h>

#include <string>

#include "core/files/file_ops.h"

#include "core/history/history_lines.h"
#include "core/history/sha256.h"
#include "core/text/csv.h"

namespace core {

// What the first chained line of a file records of the lines before it
// that have no chain: the count of the history lines among them and the
// SHA-256 (hex) of their text as it stands, line ends included, the header
// at the file's start left out. Fed the file's lines in order, as
// forEachLineFrom gives them, up to its first chained line.
class UnchainedLines {
public:
    void take(const HistoryLine& line);
    // Whether any line was taken (the header at the start aside).
    bool any() const { return any_; }
    std::size_t lines() const { return lines_; }
    std::string hash() const;

private:
    Sha256 hash_;
    std::size_t lines_ = 0;
    bool any_ = false;
};

// The chain value of a line whose fields (the chain not among them) are
// `fields`, after a line whose chain value is `previous` ("" for the first).
std::string chainValue(const std::string& previous, const CsvRecord& fields);

// `row` as a line of history.csv, its chain value after `previous` added
// as its last field; `previous` becomes that value. The first chained line
// of a file that carries what it continues (kContinues) chains to that.
std::string chainedLine(std::string& previous, const CsvRecord& row);

// The chain value of the last line of the open file `fd` of `size` bytes,
// a history file unless `format` says otherwise: "" when it has none (no
// line yet, or only lines written before the chain). Read from the end, so
// its cost does not grow with the file. A read failure is a DataFileError
// naming `file`.
std::string lastChainValue(int fd, off_t size, const std::string& file,
                           const LineFormat& format = historyLineFormat());

// Appends `row` to the chained file `file` of `format` (the header first
// when the file is new or empty) in one write, flushed to disk, its chain
// value computed from the last line before it. A last line a crash left
// unfinished is cut off first (it was never whole; an unfinished end longer
// than any line is ended and kept instead). When the format records them
// (LineFormat::recordsUnchained), the first chained line after lines
// without a chain carries their record (UnchainedLines) before its chain.
// A failure is a DataFileError naming `file`; the file is then cut back to
// what it held before the append. The writes go through `ops`. Returns the
// length the file had before the line and its header: what cutting back
// to undo the append keeps; the line's chain value goes to `chain` when
// given.
off_t appendChained(const std::string& file, const CsvRecord& row, const LineFormat& format,
                    const FileOps& ops = systemFileOps(), std::string* chain = nullptr);

// The chain value of the last history line of the history file
// `historyFile`; empty when it has none, or when the file is missing or
// cannot be read (what shows the value goes on without it).
std::string latestChainValue(const std::string& historyFile);

}  // namespace core
