#pragma once
// The system calls through which data files are saved. Tests replace single
// calls to make a chosen step fail; everything else uses the real ones.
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
FileOps systemFileOps();

// The calls in use right now.
const FileOps& currentFileOps();

// Puts `replacement` in use for its lifetime, then restores the previous set.
class ScopedFileOps {
public:
    explicit ScopedFileOps(FileOps replacement);
    ~ScopedFileOps();
    ScopedFileOps(const ScopedFileOps&) = delete;
    ScopedFileOps& operator=(const ScopedFileOps&) = delete;

private:
    FileOps previous_;
};

}  // namespace core
