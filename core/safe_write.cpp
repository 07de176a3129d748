#include "core/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/file_failure.h"
#include "core/file_ops.h"

namespace core {
namespace {

// The permissions the saved file gets: those of the file it replaces, as
// when a file is rewritten in place, or those of a fresh file. Fails the
// way opening `file` for output would (read-only file, directory, bad path).
mode_t targetMode(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno != ENOENT) failFile(file, errno);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) failFile(file, errno);
    ::close(fd);
    return info.st_mode & 07777;
}

std::string tempTemplate(const std::string& file) {
    const auto slash = file.rfind('/');
    const auto cut = slash == std::string::npos ? 0 : slash + 1;
    return file.substr(0, cut) + "." + file.substr(cut) + ".tmpXXXXXX";
}

// Writes all of `content`; returns 0 or the errno of the failure. A write
// that makes no progress counts as a full disk.
int writeAll(const FileOps& ops, int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ops.write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return ENOSPC;
        content.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

// Makes the rename itself durable; a failure here no longer endangers data.
void syncDirectory(const std::string& file) {
    const int fd = ::open(directoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void replaceFile(const std::string& file, std::string_view content) {
    const FileOps& ops = currentFileOps();
    const mode_t mode = targetMode(file);

    std::string temp = tempTemplate(file);
    const int fd = ops.makeTemp(temp.data());
    if (fd < 0) failFile(file, errno);

    int error = ::fchmod(fd, mode) != 0 ? errno : 0;
    if (error == 0) error = writeAll(ops, fd, content);
    if (error == 0 && ops.sync(fd) != 0) error = errno;
    if (error != 0) {
        ops.close(fd);
    } else if (ops.close(fd) != 0 && errno != EINTR) {
        error = errno;
    }
    if (error == 0 && ops.rename(temp.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ops.unlink(temp.c_str());
        failFile(file, error);
    }
    syncDirectory(file);
}

}  // namespace core
