#pragma once
// The system calls through which data files are saved. Whatever saves
// takes them as a parameter: tests pass a set with single calls replaced to
// make a chosen step fail; the program passes the real ones.
#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace core {

struct FileOps {
    std::function<int(char* pathTemplate)> makeTemp;  // mkstemp
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> sync;  // fsync
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> unlink;
    // Rewriting in place: room for `size` bytes set aside before the first
    // byte is overwritten (fallocate, the length kept), and the cut to the
    // new length.
    std::function<int(int fd, off_t size)> reserve;
    std::function<int(int fd, off_t size)> truncate;  // ftruncate
};

// The real system calls.
const FileOps& systemFileOps();

}  // namespace core
