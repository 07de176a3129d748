/*
 * Moves bytes through raw descriptors, repeating calls that are cut short or interrupted, and
 * makes written data durable. Failures travel as errno values, 0 meaning none, until finishAppend
 * turns the first one into a thrown DataFileError. An append goes in a fixed order: write, sync,
 * cut back on failure, close, then sync the directory of a new file.
 */
#include "core/files/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/paths.h"

namespace core {
namespace {

template <class Write>
int writeAllWith(Write&& write, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        // Without this a write that keeps returning 0 would loop forever.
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
        // Buffer and offset advance together, and pread leaves the descriptor's own position
        // alone.
        const ssize_t n = ::pread(fd, into + got, size - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && error) *error = errno;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

off_t nextLineStart(int fd, off_t from, off_t size) {
    char block[4096];
    while (from < size) {
        const ssize_t got = ::pread(fd, block, sizeof block, from);
        if (got <= 0) return size;
        if (const void* lf = std::memchr(block, '\n', static_cast<size_t>(got)))
            return from + (static_cast<const char*>(lf) - block) + 1;
        // No LF in this block. With the first LF at offset 5000 and `from` 0, the second block
        // starts at 4096, finds it at index 904 and returns 5001.
        from += got;
    }
    return size;
}

int closeWritten(const FileOps& ops, int fd, int error) {
    if (error != 0) {
        ops.close(fd);
        return error;
    }
    return ops.close(fd) != 0 && errno != EINTR ? errno : 0;
}

void finishAppend(const FileOps& ops, int fd, const std::string& file, std::string_view text, off_t kept, int error,
                  bool wasNew) {
    if (error == 0) error = writeAll(ops, fd, text);
    if (error == 0 && ops.sync(fd) != 0) error = errno;
    // If 30 of 50 bytes landed after `kept` 120, the length returns to 120. `error` keeps the
    // first failure, whatever these calls do.
    if (error != 0 && ops.truncate(fd, kept) == 0) ops.sync(fd);
    error = closeWritten(ops, fd, error);
    if (error != 0) failFile(file, error);
    if (wasNew) syncDirectory(directoryOf(file));
}

void syncDirectory(const std::string& directory) {
    const Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

}  // namespace core
