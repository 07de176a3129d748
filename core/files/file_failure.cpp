// Failure names of the data files, and the error that carries them.
#include "core/files/file_failure.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "core/files/paths.h"

namespace core {

// The base class is built first, so the message copies both strings before the members take them
// over by move: "Disk full" and "history.csv" give "Disk full: history.csv".
DataFileError::DataFileError(std::string failure, std::string file, int systemError)
    : std::runtime_error(failure + ": " + file),
      failure_(std::move(failure)),
      file_(std::move(file)),
      systemError_(systemError) {}

std::string failureName(int errnoValue) {
    switch (errnoValue) {
        case ENOENT: return "File not found";
        case ENOTDIR: return "Path not found";
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return "Disk full";
        case EACCES:
        case EPERM:
        case EROFS: return "Permission denied";
        case EISDIR:
        case EBUSY:
        case ETXTBSY:
        case ELOOP:
        case ENAMETOOLONG: return "Path/File access error";
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM: return "Disk not ready";
        default: return "Device I/O error";
    }
}

void failFile(const std::string& file, int errnoValue) {
    struct stat info {};
    // Only a name with a slash is checked, since a bare name lies in the current directory. With
    // no folder "data", ENOENT on "data/VEH.001" becomes "Path not found", and that error carries
    // systemError 0 instead of ENOENT. The errno value came in as a parameter, so this stat cannot
    // disturb it.
    if (errnoValue == ENOENT && file.find('/') != std::string::npos && ::stat(directoryOf(file).c_str(), &info) != 0) {
        failFile(file, "Path not found");
    }
    throw DataFileError(failureName(errnoValue), file, errnoValue);
}

void failFile(const std::string& file, const char* failure) { throw DataFileError(failure, file); }

}  // namespace core
