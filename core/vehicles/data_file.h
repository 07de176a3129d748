#pragma once
// The vehicle data files VEH.001..VEH.005: one line, the quoted name and
// seven numbers, CR LF. Every failure is a DataFileError naming what went
// wrong in the program's words and the file it happened to.
#include <array>
#include <optional>
#include <string>

#include "core/files/file_failure.h"
#include "core/files/file_ops.h"
#include "core/files/file_stamp.h"
#include "core/vehicles/state.h"

namespace core {

// Reads the name and the seven totals into `record`, field by field, and
// returns the stamp of the file as it was read.
FileStamp readRecord(const std::string& file, VehicleRecord& record);

// The record `file` holds, or nothing when it cannot be read: for what a
// deletion records of a file it deletes all the same.
std::optional<VehicleRecord> readableRecord(const std::string& file);

// Reads only the first field; `stamp`, when given, receives the stamp of
// the file as it was read.
std::string readName(const std::string& file, FileStamp* stamp = nullptr);

// The name as a data file can hold it: each double quote, which would end
// the quoted field early, becomes an apostrophe.
std::string storableName(const std::string& name);

// Writes the record in whole-number form, the name made storable, and
// returns the stamp of the file written. The old content is replaced only
// once the new content is completely on disk (see replaceFile, which `ops`
// goes to).
FileStamp writeRecord(const std::string& file, const VehicleRecord& record, const FileOps& ops = systemFileOps());

// Writes the name and seven values in typed form, the same safe way.
FileStamp writeTyped(const std::string& file, const std::string& name, const std::array<float, 7>& values,
                     const FileOps& ops = systemFileOps());

// The line as writeRecord writes it, CR LF included.
std::string recordLine(const VehicleRecord& record);

}  // namespace core
