#pragma once
// The one error of the files pxm reads and writes: what went wrong, in the
// program's words, and the file it happened to.
#include <stdexcept>
#include <string>

namespace core {

class DataFileError : public std::runtime_error {
public:
    DataFileError(std::string failure, std::string file, int systemError = 0);
    const std::string& failure() const { return failure_; }  // "Disk full", ...
    const std::string& file() const { return file_; }
    // The errno value it came from; 0 when it came from none.
    int systemError() const { return systemError_; }

private:
    std::string failure_;
    std::string file_;
    int systemError_;
};

// The failure's name for an errno value ("Disk full" for ENOSPC, ...).
std::string failureName(int errnoValue);

// Throws the DataFileError for `errnoValue` on `file`. A missing file whose
// directory is missing too is reported as "Path not found".
[[noreturn]] void failFile(const std::string& file, int errnoValue);

// Throws the DataFileError named `failure` on `file`.
[[noreturn]] void failFile(const std::string& file, const char* failure);

}  // namespace core
