#include "core/files/safe_write.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "core/files/data_path.h"
#include "core/files/file_failure.h"
#include "core/files/file_ops.h"
#include "core/files/paths.h"
#include "core/files/file_io.h"

namespace core {
namespace {

bool directoryWritable(const std::string& directory) {
    return ::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// An append-only or immutable directory (chattr +a, +i) refuses renames
// and removals: a temporary file could be neither put in place nor removed.
bool refusesRenames(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    const bool refuses = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
    ::close(fd);
    return refuses;
}

// Gives the new file the old one's owner, group and extended attributes
// (access lists among them). False when one of them cannot be carried over.
bool carryOver(int fd, const DataPath& t) {
    const uid_t uid = t.info.st_uid == ::geteuid() ? static_cast<uid_t>(-1) : t.info.st_uid;
    const gid_t gid = t.info.st_gid == ::getegid() ? static_cast<gid_t>(-1) : t.info.st_gid;
    if ((uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) && ::fchown(fd, uid, gid) != 0) return false;
    if (::fchmod(fd, t.info.st_mode & 07777) != 0) return false;
    const ssize_t length = ::listxattr(t.path.c_str(), nullptr, 0);
    if (length < 0) return errno == ENOTSUP;
    std::vector<char> names(static_cast<size_t>(length));
    if (length > 0 && ::listxattr(t.path.c_str(), names.data(), names.size()) != length) return false;
    for (size_t at = 0; at < names.size(); at += std::string_view(&names[at]).size() + 1) {
        const char* name = &names[at];
        const ssize_t size = ::getxattr(t.path.c_str(), name, nullptr, 0);
        if (size < 0) return false;
        std::vector<char> value(static_cast<size_t>(size));
        if (::getxattr(t.path.c_str(), name, value.data(), value.size()) != size) return false;
        if (::fsetxattr(fd, name, value.data(), value.size(), 0) != 0) return false;
    }
    return true;
}

mode_t freshFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new content in a file of its own, renamed over the target. Nothing
// when the old file's owner or attributes cannot be carried over.
std::optional<FileStamp> replaceByRename(const FileOps& ops, const std::string& file, const DataPath& t,
                                         std::string_view content) {
    std::string temp = temporaryTemplate(t.path);
    const int fd = ops.makeTemp(temp.data());
    if (fd < 0) failFile(file, errno);

    if (t.exists ? !carryOver(fd, t) : ::fchmod(fd, freshFileMode()) != 0) {
        ops.close(fd);
        ops.unlink(temp.c_str());
        return std::nullopt;
    }
    int error = writeAll(ops, fd, content);
    if (error == 0 && ops.sync(fd) != 0) error = errno;
    const FileStamp stamp = stampOf(fd);
    error = closeWritten(ops, fd, error);
    if (error == 0 && ops.rename(temp.c_str(), t.path.c_str()) != 0) error = errno;
    if (error != 0) {
        ops.unlink(temp.c_str());
        failFile(file, error);
    }
    // The rename itself made durable.
    syncDirectory(directoryOf(t.path));
    return stamp;
}

// Puts back the bytes an in-place rewrite overwrote, and the old length.
void restore(const std::string& path, const std::string& head, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    for (size_t done = 0; done < head.size();) {
        const ssize_t n = ::pwrite(fd, head.data() + done, head.size() - done, static_cast<off_t>(done));
        if (n <= 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (::ftruncate(fd, size) == 0) ::fsync(fd);
    ::close(fd);
}

constexpr off_t kMaxKeptBytes = 1 << 20;

// The new content written over the old file's first bytes, the rest cut
// off, flushed. The room is set aside first, so a full disk is found before
// a byte changes; any later failure puts the old bytes back.
FileStamp rewriteInPlace(const FileOps& ops, const std::string& file, const DataPath& t,
                         std::string_view content) {
    const std::string& path = t.path;
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) failFile(file, errno);
    if (!mayUseOpened(fd, t)) {
        ::close(fd);
        failFile(file, "Permission denied");
    }
    struct stat info {};
    std::string head;
    int error = ::fstat(fd, &info) != 0 ? errno : 0;
    // The old bytes that the rewrite changes, kept to put back on a failure:
    // all of them, unless the old file is too large to hold, when its tail
    // is left standing behind the new line, where readers never look.
    const bool cut = info.st_size <= kMaxKeptBytes;
    if (error == 0) {
        head.resize(cut ? static_cast<size_t>(info.st_size) : std::min<size_t>(content.size(), info.st_size));
        head.resize(readAt(fd, head.data(), head.size(), 0, &error));
    }
    const auto length = static_cast<off_t>(content.size());
    if (error == 0 && ops.reserve(fd, length) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) error = errno;
    if (error != 0) {
        ::close(fd);
        failFile(file, error);
    }
    error = writeAll(ops, fd, content);
    if (error == 0 && cut && length < info.st_size && ops.truncate(fd, length) != 0) error = errno;
    if (error == 0 && ops.sync(fd) != 0) error = errno;
    const FileStamp stamp = stampOf(fd);
    error = closeWritten(ops, fd, error);
    if (error != 0) {
        restore(path, head, info.st_size);
        failFile(file, error);
    }
    return stamp;
}

FileStamp rewrittenInPlace(const FileOps& ops, const std::string& file, const DataPath& t, std::string_view content,
                           SavePath* taken) {
    if (taken) *taken = SavePath::InPlace;
    return rewriteInPlace(ops, file, t, content);
}

}  // namespace

std::string temporaryTemplate(const std::string& path) {
    return inDirectory(directoryOf(path), "." + fileNameOf(path) + ".tmpXXXXXX");
}

bool isTemporaryOf(const std::string& name, std::string_view file) {
    constexpr std::string_view tmp = ".tmp";
    constexpr size_t suffix = 6;
    if (name.size() != 1 + file.size() + tmp.size() + suffix || name[0] != '.' ||
        name.compare(1, file.size(), file) != 0 || name.compare(1 + file.size(), tmp.size(), tmp) != 0) {
        return false;
    }
    for (size_t i = name.size() - suffix; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

Replacement openReplacement(const std::string& file, const std::string& name) {
    const DataPath t = resolveDataPath(file);
    const std::string directory = directoryOf(t.path);
    if ((t.exists && (!S_ISREG(t.info.st_mode) || t.info.st_nlink != 1)) || refusesRenames(directory))
        failFile(file, "Path/File access error");
    Replacement r{Descriptor(), inDirectory(directory, name), t.path};
    for (int attempt = 0; !r.fd.valid(); ++attempt) {
        r.fd.reset(::open(r.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (r.fd.valid()) break;
        if (errno != EEXIST || attempt > 0 || ::unlink(r.path.c_str()) != 0) failFile(r.path, errno);
    }
    if (t.exists ? !carryOver(r.fd.get(), t) : ::fchmod(r.fd.get(), freshFileMode()) != 0) {
        r.fd.reset();
        ::unlink(r.path.c_str());
        failFile(file, "Path/File access error");
    }
    return r;
}

FileStamp replaceFile(const std::string& file, std::string_view content, const FileOps& ops, SavePath* taken) {
    // A link that leads nowhere is replaced by a plain file rather than made
    // to create its target, which could lie anywhere.
    const DataPath t = resolveDataPath(file);
    if (t.exists) {
        if (!S_ISREG(t.info.st_mode)) failFile(file, "Path/File access error");
        // Refused the way opening the file for output would be.
        const int fd = ::open(t.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) failFile(file, errno);
        const bool usable = mayUseOpened(fd, t);
        ::close(fd);
        if (!usable) failFile(file, "Permission denied");
    }
    const std::string directory = directoryOf(t.path);
    const bool writable = directoryWritable(directory);
    // Takes new files but no renames.
    const bool appendOnly = writable && refusesRenames(directory);
    if (!appendOnly && (!t.exists || (t.info.st_nlink == 1 && writable))) {
        if (taken) *taken = SavePath::Replace;
        if (auto stamp = replaceByRename(ops, file, t, content)) return *stamp;
    }
    if (t.exists) return rewrittenInPlace(ops, file, t, content, taken);
    // In an append-only directory the file is made empty first, so that a
    // failure leaves only an empty slot.
    if (!appendOnly || t.linked) failFile(file, "Permission denied");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, freshFileMode());
    if (fd < 0) failFile(file, errno);
    ::close(fd);
    return rewrittenInPlace(ops, file, resolveDataPath(file), content, taken);
}

}  // namespace core
