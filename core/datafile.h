#pragma once
// The vehicle data files VEH.001..VEH.005: one line, the quoted name and
// seven numbers, CR LF. Every failure is a DataFileError naming what went
// wrong in the program's words and the file it happened to.
#include <array>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/data_path.h"
#include "core/file_stamp.h"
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

// Opens `file` for appending (for reading when it may only be read),
// creating it when missing, takes its length and closes it. A length below 1
// means empty: `whenEmpty` (if given) runs before the close, then the file
// is deleted if it is still the same empty file and may be deleted. Returns
// true when it holds data. Never creates a file through a symbolic link (a
// link that leads nowhere, or a directory pxm may not write, is an empty
// slot left as it is) and never waits on a FIFO, socket or device, which
// fail with "Path/File access error". Links are followed as `links` says
// (data_path.h).
bool probeslot(const std::string& file, const std::function<void()>& whenEmpty = {}, Links links = Links::OwnOnly);

// True when `file` is there and holds at least one byte; touches nothing.
bool holdsData(const std::string& file);

// Reads the name and the seven totals into `record`, field by field, and
// returns the stamp of the file as it was read.
FileStamp readrecord(const std::string& file, VehicleRecord& record);

// Reads only the first field; `stamp`, when given, receives the stamp of
// the file as it was read.
std::string readname(const std::string& file, FileStamp* stamp = nullptr);

// The name as a data file can hold it: each double quote, which would end
// the quoted field early, becomes an apostrophe.
std::string storableName(const std::string& name);

// Writes the record in whole-number form, the name made storable, and
// returns the stamp of the file written. The old content is replaced only
// once the new content is completely on disk (see replaceFile).
FileStamp writerecord(const std::string& file, const VehicleRecord& record);

// Writes the name and seven values in typed form, the same safe way.
FileStamp writetyped(const std::string& file, const std::string& name, const std::array<float, 7>& values);

// Removes the file; "File not found" when it does not exist.
void deletefile(const std::string& file);

// The line as writerecord writes it, CR LF included.
std::string recordLine(const VehicleRecord& record);

}  // namespace core
