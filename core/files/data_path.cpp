#include "core/files/data_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/files/file_failure.h"
#include "core/files/paths.h"

namespace core {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows

// Where the link at `path` points, relative to the link's own directory.
std::string linkTarget(const std::string& file, const std::string& path) {
    // readlink adds no terminator, so the string is built from the returned length.
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length < 0) failFile(file, errno);
    const std::string to(target, static_cast<size_t>(length));
    // A link "d/a" that points to "b" leads to "b" inside "d", not in the working directory.
    return to.starts_with('/') ? to : inDirectory(directoryOf(path), to);
}

}  // namespace

DataPath resolveDataPath(const std::string& file, Links links) {
    DataPath p{file};
    p.links = links;
    const bool ownOnly = links == Links::OwnOnly;
    std::string at = file;
    struct stat info {};
    for (int hop = 0;; ++hop) {
        if (::lstat(at.c_str(), &info) != 0) {
            if (errno != ENOENT) failFile(file, errno);
            // `linked` tells the two cases apart, and openDataFile creates a file only when it is
            // false.
            return p;  // nothing there, or a link that leads nowhere
        }
        if (!S_ISLNK(info.st_mode)) break;
        if (ownOnly && info.st_uid != ::geteuid()) failFile(file, "Permission denied");
        // Hops 0 to 39 follow forty links; a forty-first ends in ELOOP, which also stops a circle
        // of links.
        if (hop == kMaxLinks) failFile(file, ELOOP);
        p.linked = true;
        at = linkTarget(file, at);
    }
    if (p.linked) {
        char resolved[PATH_MAX];
        if (::realpath(at.c_str(), resolved) == nullptr) failFile(file, errno);
        // `info` now describes the file at the end, since the loop stopped at something that is
        // not a link.
        if (ownOnly && info.st_uid != ::geteuid()) failFile(file, "Permission denied");
        p.path = resolved;
    }
    p.exists = true;
    p.info = info;
    return p;
}

// A file reached directly passes whoever owns it.
bool mayUseOpened(int fd, const DataPath& path) {
    struct stat info {};
    return !path.linked || path.links == Links::Any || (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid());
}

namespace {

// What the opening helpers answer when the name changed between the look
// and the open: it is looked at again.
constexpr int kRaced = -1;

// Makes the missing `file` under its own name (never through a link), or
// answers kRaced when a file of that name appeared meanwhile.
int createDataFile(const std::string& file, const DataPath& p, int flags) {
    if (!(flags & O_CREAT)) failFile(file, ENOENT);
    if (p.linked) failFile(file, "Permission denied");
    const int fd = ::open(file.c_str(), flags | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno == EEXIST) return kRaced;
    failFile(file, errno);
}

// Opens the regular file `p` leads to and checks what was opened, or
// answers kRaced when the name was replaced by a link or removed meanwhile.
int openResolved(const std::string& file, const DataPath& p, int flags) {
    if (!S_ISREG(p.info.st_mode)) failFile(file, "Path/File access error");
    const int fd = ::open(p.path.c_str(), (flags & ~O_CREAT) | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOENT) return kRaced;
        if (errno == ENXIO) failFile(file, "Path/File access error");  // a socket
        failFile(file, errno);
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular && mayUseOpened(fd, p)) return fd;
    ::close(fd);
    failFile(file, regular ? "Permission denied" : "Path/File access error");
}

}  // namespace

int openDataFile(const std::string& file, int flags) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DataPath p = resolveDataPath(file);
        const int fd = p.exists ? openResolved(file, p, flags) : createDataFile(file, p, flags);
        if (fd != kRaced) return fd;
    }
    failFile(file, "Path/File access error");
}

std::string unreadableReason(const DataFileError& e) {
    try {
        const DataPath p = resolveDataPath(e.file());
        if (p.exists && !S_ISREG(p.info.st_mode)) return kNotRegular;
    } catch (const DataFileError&) {
        // A link pxm does not follow: the failure says so.
    }
    return e.failure();
}

}  // namespace core
