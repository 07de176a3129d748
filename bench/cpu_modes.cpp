/*
 * Counts how often a process is caught in user code and in kernel code, from samples the kernel
 * writes into memory it shares with this one. The constructor opens the event switched off and
 * maps the ring, start() switches it on, and stop() switches it off and walks the records between
 * data_tail and data_head. The ring is not emptied while sampling runs, so it has to hold a whole
 * run.
 */
#include "cpu_modes.h"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

// Ring of 2^8 pages after the control page: a sample is 16 bytes, so it
// holds some 65,000 of them, read once at the end.
constexpr size_t kRingPages = 256;

}  // namespace

CpuModeSampler::CpuModeSampler(pid_t pid, std::chrono::microseconds period) {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_SOFTWARE;
    attr.config = PERF_COUNT_SW_TASK_CLOCK;
    // The task clock counts nanoseconds: a period of 100 microseconds becomes 100,000.
    attr.sample_period = static_cast<__u64>(std::chrono::nanoseconds(period).count());
    attr.sample_type = PERF_SAMPLE_IP;
    attr.disabled = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, pid, -1, -1, PERF_FLAG_FD_CLOEXEC));
    if (fd_ < 0) throw std::runtime_error(std::string("perf_event_open: ") + std::strerror(errno));
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    ringBytes_ = kRingPages * page;
    // With a writable mapping the kernel respects data_tail: when the ring is full it drops new
    // samples and reports them as lost, instead of overwriting unread ones.
    ring_ = mmap(nullptr, page + ringBytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (ring_ == MAP_FAILED) {
        ring_ = nullptr;
        close(fd_);
        throw std::runtime_error(std::string("mmap of the perf ring: ") + std::strerror(errno));
    }
}

CpuModeSampler::~CpuModeSampler() {
    if (ring_) munmap(ring_, static_cast<size_t>(sysconf(_SC_PAGESIZE)) + ringBytes_);
    if (fd_ >= 0) close(fd_);
}

void CpuModeSampler::start() {
    ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
}

CpuModes CpuModeSampler::stop() {
    ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    auto* control = static_cast<perf_event_mmap_page*>(ring_);
    const unsigned char* data = static_cast<const unsigned char*>(ring_) + sysconf(_SC_PAGESIZE);
    // The acquire load makes every record before data_head visible to the reads below.
    const __u64 head = std::atomic_ref<__u64>(control->data_head).load(std::memory_order_acquire);
    __u64 tail = control->data_tail;
    CpuModes modes;
    while (tail < head) {
        perf_event_header header;
        // A record may wrap around the end of the ring: copy it byte by byte.
        auto copy = [&](void* to, __u64 at, size_t size) {
            // Positions only grow; just the index is wrapped. In a ring of 1,048,576 bytes,
            // position 1,048,580 is byte 4.
            for (size_t i = 0; i < size; ++i) static_cast<unsigned char*>(to)[i] = data[(at + i) % ringBytes_];
        };
        copy(&header, tail, sizeof header);
        // A size of 0 would leave tail where it is and the loop without an end.
        if (header.size == 0) break;
        if (header.type == PERF_RECORD_SAMPLE) {
            const auto mode = header.misc & PERF_RECORD_MISC_CPUMODE_MASK;
            if (mode == PERF_RECORD_MISC_USER) ++modes.user;
            else if (mode == PERF_RECORD_MISC_KERNEL) ++modes.kernel;
        } else if (header.type == PERF_RECORD_LOST) {
            struct {
                __u64 id, lost;
            } lost;
            copy(&lost, tail + sizeof header, sizeof lost);
            modes.lost += lost.lost;
        }
        tail += header.size;
    }
    // Gives the space back to the kernel; the next stop() begins here.
    std::atomic_ref<__u64>(control->data_tail).store(tail, std::memory_order_release);
    return modes;
}

}  // namespace bench
