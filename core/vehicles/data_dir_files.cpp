/*
 * Helpers that look at a data directory without changing it: they read a slot's vehicle, check the
 * directory, and word failures for the error stream.
 */
#include "core/vehicles/data_dir_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/files/file_failure.h"

namespace core {

std::optional<VehicleRecord> storedVehicle(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        failFile(file, errno);
    }
    // Tested before the size, since a FIFO can have length 0 and would otherwise pass for an empty
    // slot.
    if (!S_ISREG(info.st_mode)) failFile(file, "Path/File access error");
    if (info.st_size == 0) return std::nullopt;
    VehicleRecord record;
    readRecord(file, record);
    return record;
}

bool usableDirectory(const std::string& dataDir, std::ostream& err) {
    struct stat info {};
    // An empty name means the current directory, which stat would reject as "".
    const std::string dir = dataDir.empty() ? "." : dataDir;
    if (::stat(dir.c_str(), &info) != 0) {
        err << "pxm: " << dir << ": " << std::strerror(errno) << '\n';
        return false;
    }
    if (S_ISDIR(info.st_mode)) return true;
    err << "pxm: " << dir << ": not a directory\n";
    return false;
}

bool report(std::ostream& err, const DataFileError& e) {
    err << "pxm: " << e.failure() << ": " << e.file() << '\n';
    return false;
}

}  // namespace core
