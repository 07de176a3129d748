#include "printing/parallel.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <utility>

namespace printing {

namespace {

// Closes the descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

}  // namespace

bool parallelStatusReady(int status) { return status == 0xDF; }

ParallelPrinter::ParallelPrinter(std::string device) : device_(std::move(device)) {}

bool ParallelPrinter::ready() {
    // Non-blocking, so the open itself never waits on the printer.
    Fd fd(::open(device_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    int status = 0;
    return fd.get() >= 0 && ::ioctl(fd.get(), LPGETSTATUS, &status) == 0 &&
           parallelStatusReady(status);
}

bool ParallelPrinter::print(const PrintJob& job) {
    const std::string& data = job.text;
    Fd fd(::open(device_.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t n = ::write(fd.get(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return fd.close();
}

}  // namespace printing
