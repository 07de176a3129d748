#pragma once
// Paths as text: a file's directory and name, a name joined to a directory.
#include <string>

namespace core {

// The directory part of `file` ("." when it has none, "/" for a file there).
std::string directoryOf(const std::string& file);

// The name after the last slash of `path`.
std::string fileNameOf(const std::string& path);

// `name` in `directory` ("" or "." for the current directory: `name` itself).
std::string inDirectory(const std::string& directory, const std::string& name);

}  // namespace core
