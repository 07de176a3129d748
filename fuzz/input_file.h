#pragma once
// The input of a target that reads files, put in the file `name` of the
// folder it works in: the current directory from the first input on,
// removed with what it holds when the target ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/temp_dir.h"

inline void putInput(const char* name, const uint8_t* data, size_t size) {
    static const testing_support::ScopedTempDir dir;
    testing_support::writeFile(name, std::string(reinterpret_cast<const char*>(data), size));
}
