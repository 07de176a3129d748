#pragma once
// Where a process spends its processor time, user or kernel, told apart by
// sampling it: a perf task-clock event fires every `period` of the process's
// own CPU time and records whether it interrupted user or kernel code. The
// kernel's own split (utime, stime) is drawn from scheduler ticks, far too
// few over a few thousand short keys to trust.
#include <sys/types.h>

#include <chrono>
#include <cstddef>

namespace bench {

struct CpuModes {
    size_t user = 0;    // samples taken in user code
    size_t kernel = 0;  // samples taken in the kernel
    size_t lost = 0;    // samples the kernel could not record
    double userShare() const { return user + kernel ? static_cast<double>(user) / static_cast<double>(user + kernel) : 0; }
};

class CpuModeSampler {
public:
    // Watches `pid`; throws when the kernel refuses (perf_event_paranoid).
    CpuModeSampler(pid_t pid, std::chrono::microseconds period);
    ~CpuModeSampler();
    CpuModeSampler(const CpuModeSampler&) = delete;
    CpuModeSampler& operator=(const CpuModeSampler&) = delete;

    void start();
    // Stops sampling and counts the samples since start().
    CpuModes stop();

private:
    int fd_ = -1;
    void* ring_ = nullptr;
    size_t ringBytes_ = 0;
};

}  // namespace bench
