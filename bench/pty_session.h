#pragma once
// One program run in a pseudo-terminal: keys in, every byte it writes read
// and timed, its CPU time and memory read from the kernel. The child dies
// with the session (and with the bench, should that die first).
#include <sys/types.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/vt_screen.h"

namespace bench {

using Clock = std::chrono::steady_clock;
using testing_support::VtScreen;
using Duration = Clock::duration;
using namespace std::chrono_literals;

// A wait that timed out or a child that went away; carries the screen.
struct SessionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SpawnOptions {
    std::vector<std::string> argv;
    std::string dir;                // working directory of the child
    std::vector<std::string> env;   // its whole environment
    int rows = 25;
    int cols = 80;
};

// What one key or command brought back.
struct Burst {
    size_t bytes = 0;
    Clock::time_point last;  // when its last byte was read
};

struct ExitReport {
    int status = 0;
    std::chrono::nanoseconds cpu{};  // user + system over the whole run
    long maxRssKb = 0;
};

class PtySession {
public:
    explicit PtySession(const SpawnOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t pid() const { return pid_; }
    // The moment the child's exec succeeded.
    Clock::time_point execTime() const { return execTime_; }
    size_t bytesRead() const { return bytes_; }
    Clock::time_point lastByteTime() const { return lastByte_; }
    const VtScreen& screen() const { return screen_; }

    void send(std::string_view keys);
    // From now on every byte read is also appended to `sink` (nullptr: stop).
    void tap(std::string* sink) { tap_ = sink; }

    // Reads until `text` is on the screen; throws after `timeout`.
    void waitFor(std::string_view text, Duration timeout = 5s);
    void waitGone(std::string_view text, Duration timeout = 5s);
    // Reads until nothing has come for `quiet` (counted from now or from the
    // last byte, whichever is later); throws if the output never pauses.
    Burst settle(Duration quiet, Duration timeout = 10s);
    // Reads the answer to what was just sent: waits up to `first` for its
    // first byte, then until the output has been quiet for `quiet`. Without
    // `required`, no answer within `first` is an empty burst, not a failure.
    Burst await(Duration quiet, Duration first = 2s, bool required = true);
    // Reads whatever comes for `span`; returns the bytes.
    size_t drain(Duration span);

    // User + system CPU time so far, to the nanosecond.
    std::chrono::nanoseconds cpuTime() const;
    // Peak resident memory so far (VmHWM), in kB.
    long peakRssKb() const;
    // Its memory map (/proc/PID/maps).
    std::string maps() const;

    // Reads on until the child exits, then reaps it.
    ExitReport waitExit(Duration timeout = 5s);

    [[noreturn]] void fail(const std::string& what) const;

private:
    // Reads what is there within `timeout`; false when nothing came.
    bool readFor(Duration timeout);

    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
    bool hungUp_ = false;
    clockid_t cpuClock_{};
    Clock::time_point execTime_;
    Clock::time_point lastByte_;
    size_t bytes_ = 0;
    std::string* tap_ = nullptr;
    VtScreen screen_;
};

}  // namespace bench
