#pragma once
// Turning a failed system call on a data file into a DataFileError.
#include <string>

namespace core {

// Throws the DataFileError for `errnoValue` on `file`. A missing file whose
// directory is missing too is reported as "Path not found".
[[noreturn]] void failFile(const std::string& file, int errnoValue);

// Throws the DataFileError named `failure` on `file`.
[[noreturn]] void failFile(const std::string& file, const char* failure);

// The directory part of `file` ("." when it has none).
std::string directoryOf(const std::string& file);

}  // namespace core
