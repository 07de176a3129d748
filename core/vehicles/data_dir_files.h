#pragma once
// The files of a data directory as the command-line outputs read them.
#include <optional>
#include <ostream>
#include <string>

#include "core/vehicles/data_file.h"
#include "core/vehicles/state.h"

namespace core {

// The vehicle stored in `file`; nothing when the slot is empty (no file,
// or length 0). Unlike the start-up probe this creates and deletes nothing.
std::optional<VehicleRecord> storedVehicle(const std::string& file);

// The data directory must exist: without it every slot would look empty.
// False, told on `err`, when it does not.
bool usableDirectory(const std::string& dataDir, std::ostream& err);

// Tells `e` on `err` as "pxm: failure: file" and returns false, as an
// output that failed does.
bool report(std::ostream& err, const DataFileError& e);

}  // namespace core
