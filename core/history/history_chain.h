#pragma once
// The chain that makes any change to history.csv made outside pxm show:
// each line's last field is the SHA-256 (hex) of the previous line's chain
// value and the line's other fields, so a line changed, removed or put in
// by hand breaks the chain from there on.
#include <sys/types.h>

#include <string>

#include "core/text/csv.h"

namespace core {

// The chain value of a line whose fields (the chain not among them) are
// `fields`, after a line whose chain value is `previous` ("" for the first).
std::string chainValue(const std::string& previous, const CsvRecord& fields);

// `row` as a line of history.csv, its chain value after `previous` added
// as its last field; `previous` becomes that value. The first chained line
// of a file that is an opened line chains to the closed year it continues.
std::string chainedLine(std::string& previous, const CsvRecord& row);

// The chain value of the last history line of the open history file `fd`
// of `size` bytes: "" when it has none (no line yet, or only lines written
// before the chain). Read from the end, so its cost does not grow with the
// file. A read failure is a DataFileError naming `file`.
std::string lastChainValue(int fd, off_t size, const std::string& file);

}  // namespace core
