/*
 * Supplies the FileOps set whose members pass straight through to the system, keeping its results
 * and errno conventions, so callers can read errno after a failed call.
 */
#include "core/files/file_ops.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace core {

const FileOps& systemFileOps() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const FileOps ops{
        .makeTemp = [](char* pathTemplate) { return ::mkstemp(pathTemplate); },
        .write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        .sync = [](int fd) { return ::fsync(fd); },
        .close = [](int fd) { return ::close(fd); },
        .rename = [](const char* from, const char* to) { return std::rename(from, to); },
        .unlink = [](const char* path) { return ::unlink(path); },
        .reserve = [](int fd, off_t size) { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size); },
        .truncate = [](int fd, off_t size) { return ::ftruncate(fd, size); },
    };
    return ops;
}

}  // namespace core
