// The empty-slot probe: is a data file there with at least one byte? An
// empty one goes, but only while it is still the empty file that was seen.
#include "core/vehicles/slot_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/data_path.h"
#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/vehicles/closed_year.h"

namespace core {
namespace {

bool refusedForLackOfRights(int error) { return error == EACCES || error == EPERM || error == EROFS; }

constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// What one look answers when the name changed under it: look again.
constexpr int kLookAgain = -2;

// One open of what `p` found: its descriptor, or -1 and the error that
// stopped it.
struct Opened {
    int fd;
    int error;
};

// Opens what `p` found, for appending where `forWriting`, else for reading.
// Readable is enough to look at it: a save will say what stops it.
Opened openFound(const std::string& file, const DataPath& p, bool forWriting) {
    int fd = ::open(p.path.c_str(), (forWriting ? O_WRONLY | O_APPEND : O_RDONLY) | O_NOFOLLOW | kOpenFlags);
    if (fd < 0 && (refusedForLackOfRights(errno) || errno == ETXTBSY)) {
        fd = ::open(p.path.c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags);
        if (fd < 0 && errno != ELOOP && errno != ENOENT) failFile(file, errno);
    }
    return {fd, fd < 0 ? errno : 0};
}

// Makes the missing `file`, as a new file of our own: its descriptor, -1
// in a directory pxm may not write, kLookAgain when something appeared
// between the two opens.
int createForProbe(const std::string& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags, 0666);
    if (fd >= 0) return fd;
    if (refusedForLackOfRights(errno)) return -1;
    if (errno != EEXIST) failFile(file, errno);
    return kLookAgain;
}

// One look at `file` and one open: as openForProbe below, or kLookAgain.
int probeOnce(const std::string& file, Links links, bool mayCreate) {
    const DataPath p = resolveDataPath(file, links);
    if (p.linked && !p.exists) return -1;
    if (p.exists && !S_ISREG(p.info.st_mode)) failFile(file, "Path/File access error");
    const Opened opened = openFound(file, p, mayCreate);
    if (opened.fd >= 0) {
        if (mayUseOpened(opened.fd, p)) return opened.fd;
        ::close(opened.fd);
        failFile(file, "Permission denied");
    }
    if (opened.error == ENXIO) failFile(file, "Path/File access error");
    if (opened.error == ELOOP) return kLookAgain;  // it became a link meanwhile
    if (opened.error != ENOENT) failFile(file, opened.error);
    if (p.linked) return kLookAgain;
    return mayCreate ? createForProbe(file) : -1;
}

// The file opened for the probe, or -1 when there is nothing to open: a
// link that leads nowhere, or a missing file in a directory pxm may not
// write or must not change. A missing file is created, but only as a new
// file of our own and only where `mayCreate`.
int openForProbe(const std::string& file, Links links, bool mayCreate) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = probeOnce(file, links, mayCreate);
        if (fd != kLookAgain) return fd;
    }
    failFile(file, "Path/File access error");
}

// Removes `file` if it is still the empty regular file `seen` (not a link
// to one, not a file that has arrived or been written since). A file pxm
// may not remove stays.
void removeIfStillEmpty(const std::string& file, const struct stat& seen) {
    struct stat now {};
    if (::lstat(file.c_str(), &now) != 0) return;
    if (!S_ISREG(now.st_mode) || now.st_dev != seen.st_dev || now.st_ino != seen.st_ino || now.st_size != 0) return;
    if (::unlink(file.c_str()) != 0 && errno != ENOENT && !refusedForLackOfRights(errno) && errno != EBUSY) {
        failFile(file, errno);
    }
}

}  // namespace

bool probeSlot(const std::string& file, const std::function<void()>& whenEmpty, Links links) {
    // A closed year's files are looked at, never made or removed, even by root.
    const bool closed = closedYearOf(directoryOf(file)).has_value();
    const int fd = openForProbe(file, links, !closed);
    if (fd < 0) {
        if (whenEmpty) whenEmpty();
        return false;
    }
    struct stat seen {};
    if (::fstat(fd, &seen) != 0) {
        const int error = errno;
        ::close(fd);
        failFile(file, error);
    }
    if (!S_ISREG(seen.st_mode)) {
        ::close(fd);
        failFile(file, "Path/File access error");
    }
    const bool full = seen.st_size >= 1;
    if (!full && whenEmpty) {
        try {
            whenEmpty();
        } catch (...) {
            // The empty file the probe may have made goes, whatever stopped the caller.
            ::close(fd);
            if (!closed) removeIfStillEmpty(file, seen);
            throw;
        }
    }
    if (::close(fd) != 0 && errno != EINTR) failFile(file, errno);
    if (!full && !closed) removeIfStillEmpty(file, seen);
    return full;
}

bool holdsData(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && info.st_size >= 1;
}

}  // namespace core
