#pragma once
// The chain that makes any change to history.csv made outside pxm show:
// each line's last field is the SHA-256 (hex) of the previous line's chain
// value and the line's other fields, so a line changed, removed or put in
// by hand breaks the chain from there on.
#include <sys/types.h>

#include <string>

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

// The chain value of the last history line of the open history file `fd`
// of `size` bytes: "" when it has none (no line yet, or only lines written
// before the chain). Read from the end, so its cost does not grow with the
// file. A read failure is a DataFileError naming `file`.
std::string lastChainValue(int fd, off_t size, const std::string& file);

// The same of the history file `historyFile`; empty too when it is missing
// or cannot be read (what shows the value goes on without it).
std::string latestChainValue(const std::string& historyFile);

}  // namespace core
