#pragma once
// Replacing a file's whole content without ever leaving it half written.
#include <string>
#include <string_view>

namespace core {

// Writes `content` to a new file beside `file`, flushes it to disk and
// renames it over `file`. On a failure the new file is removed, `file` is
// left as it was and a DataFileError naming `file` is thrown. The calls go
// through currentFileOps(); an exception thrown by one of them (a simulated
// crash) passes through untouched and leaves the new file behind.
// The process must ignore SIGXFSZ so that a file-size limit fails the write
// ("Disk full") instead of killing the program.
void replaceFile(const std::string& file, std::string_view content);

}  // namespace core
