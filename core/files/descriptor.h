#pragma once
// Open files that close themselves when they go: a descriptor and a stdio
// stream.
#include <cstdio>
#include <memory>
#include <utility>

namespace core {

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }
    // Closes the one held, if any, and holds `fd`.
    void reset(int fd = -1);
    // Closes now: 0, or -1 with errno (after a write, a failed close may
    // mean the data did not reach the disk).
    int close();

private:
    int fd_ = -1;
};

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

}  // namespace core
