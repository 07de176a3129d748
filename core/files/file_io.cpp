/*
 * Repeats short or interrupted writes and reads until the run is done, and hands failures back as
 * errno values instead of throwing. The result of writeAll is meant to go into closeWritten, which
 * closes the descriptor in both cases and keeps the earlier failure.
 */
#include "core/files/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/descriptor.h"

namespace core {
namespace {

template <class Write>
int writeAllWith(Write&& write, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        // Without this, a write that keeps taking nothing would loop forever.
        if (written == 0) return ENOSPC;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

}  // namespace

int writeAll(const FileOps& ops, int fd, std::string_view bytes) { return writeAllWith(ops.write, fd, bytes); }

int writeAll(int fd, std::string_view bytes) { return writeAllWith(::write, fd, bytes); }

std::size_t readAt(int fd, char* into, std::size_t size, off_t at, int* error) {
    std::size_t got = 0;
    if (error) *error = 0;
    while (got < size) {
        // With size 100 and 60 bytes got, this asks for 40 more at at + 60; the descriptor's own
        // position does not move.
        const ssize_t n = ::pread(fd, into + got, size - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && error) *error = errno;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

int closeWritten(const FileOps& ops, int fd, int error) {
    if (error != 0) {
        ops.close(fd);
        return error;
    }
    return ops.close(fd) != 0 && errno != EINTR ? errno : 0;
}

void syncDirectory(const std::string& directory) {
    const Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

}  // namespace core
