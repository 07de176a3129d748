#pragma once
// The vehicle data files VEH.001..VEH.005: one line, the quoted name and
// seven numbers, CR LF. Every failure is a DataFileError naming what went
// wrong in the program's words and the file it happened to.
#include <array>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/state.h"

namespace core {

class DataFileError : public std::runtime_error {
public:
    DataFileError(std::string failure, std::string file);
    const std::string& failure() const { return failure_; }  // "Disk full", ...
    const std::string& file() const { return file_; }

private:
    std::string failure_;
    std::string file_;
};

// The failure's name for an errno value ("Disk full" for ENOSPC, ...).
std::string failureName(int errnoValue);

// Opens `file` for appending (creating it), takes its length and closes it.
// A length below 1 means empty: `whenEmpty` (if given) runs before the
// close, then the file is deleted. Returns true when it holds data.
bool probeslot(const std::string& file, const std::function<void()>& whenEmpty = {});

// Reads the name and the seven totals into `record`, field by field.
void readrecord(const std::string& file, VehicleRecord& record);

// Reads only the first field.
std::string readname(const std::string& file);

// Writes the record in whole-number form. The old file is replaced only
// once the new content is completely on disk.
void writerecord(const std::string& file, const VehicleRecord& record);

// Writes the name and seven values in typed form, the same safe way.
void writetyped(const std::string& file, const std::string& name, const std::array<float, 7>& values);

// Removes the file; "File not found" when it does not exist.
void deletefile(const std::string& file);

// The line as writerecord writes it, CR LF included.
std::string recordLine(const VehicleRecord& record);

}  // namespace core
