/*
 * Runs one program in a pseudo-terminal, sends it keys, feeds its output to a screen model and
 * measures bytes, times, CPU and memory. Construction forks and returns once the exec has
 * succeeded or throws if it failed. After that all output comes in through readFor(), which
 * updates the byte count, the time of the last byte and the screen; the waiting methods are loops
 * around it that watch those three. CPU time has to be asked for before waitExit() reaps the
 * child. A small table of live pids lets a fatal signal kill the children too.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace bench {

namespace {

// Children alive right now, for the signal handler to kill.
constexpr int kMaxChildren = 8;
// Zero marks a free slot. The type is volatile sig_atomic_t because the signal handler reads the
// table while normal code may be changing it.
volatile sig_atomic_t liveChildren[kMaxChildren];

void track(pid_t pid) {
    for (auto& slot : liveChildren)
        if (slot == 0) {
            slot = pid;
            return;
        }
}

void untrack(pid_t pid) {
    for (auto& slot : liveChildren)
        if (slot == pid) slot = 0;
}

// Restoring the default action and raising the signal again makes the process end by that signal,
// so its parent sees the true cause of death.
extern "C" void killChildrenAndDie(int sig) {
    for (auto& slot : liveChildren)
        if (slot != 0) kill(static_cast<pid_t>(slot), SIGKILL);
    signal(sig, SIG_DFL);
    raise(sig);
}

void installHandlersOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, killChildrenAndDie);
}

// The result borrows the strings' memory, so `strings` must outlive it unchanged. The closing null
// is the end mark execve needs.
std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const auto& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// A deadline that has just passed gives a negative duration, which ppoll would reject, so it
// becomes zero. 1.5 s becomes {1, 500000000}.
timespec toTimespec(Duration d) {
    if (d < Duration::zero()) d = Duration::zero();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

}  // namespace

PtySession::PtySession(const SpawnOptions& options) : screen_(options.rows, options.cols) {
    installHandlersOnce();
    // Closed by the exec: its end of file marks the moment the program starts.
    int execPipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0) throw SessionError(std::string("pipe: ") + std::strerror(errno));
    std::vector<char*> argv = pointers(options.argv);
    std::vector<char*> envp = pointers(options.env);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.cols);

    // The argument arrays are built before the fork, so the child has little to do before its
    // exec. The window size is set here so that the program finds it at its very first look.
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
        close(execPipe[0]);
        close(execPipe[1]);
        throw SessionError(std::string("forkpty: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        close(execPipe[0]);
        // The kernel then kills the child when its parent dies, even by SIGKILL, which the handler
        // above cannot catch.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int err = 0;
        if (chdir(options.dir.c_str()) != 0) err = errno;
        else execve(argv[0], argv.data(), envp.data());
        if (err == 0) err = errno;
        // Reached only when chdir or execve failed: the errno goes to the parent through the pipe.
        ssize_t ignored = write(execPipe[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    track(pid_);
    // The parent's copy of the write end must go first; while it is open the read below would
    // never see end of file.
    close(execPipe[1]);
    int err = 0;
    ssize_t got;
    do got = read(execPipe[0], &err, sizeof err);
    while (got < 0 && errno == EINTR);
    execTime_ = Clock::now();
    lastByte_ = execTime_;
    close(execPipe[0]);
    // Zero bytes mean the exec closed the pipe and the program is running; a whole int is the
    // child's errno. The destructor does not run when a constructor throws, so the child is reaped
    // and the pty closed here.
    if (got > 0) {
        waitpid(pid_, nullptr, 0);
        untrack(pid_);
        reaped_ = true;
        close(master_);
        throw SessionError("cannot start " + options.argv[0] + ": " + std::strerror(err));
    }
    // readFor() reads until EAGAIN; on a blocking descriptor its last read would hang.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (clock_getcpuclockid(pid_, &cpuClock_) != 0) cpuClock_ = CLOCK_REALTIME;
}

PtySession::~PtySession() {
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        untrack(pid_);
    }
    if (master_ >= 0) close(master_);
}

// A write may take only part of the keys, so the rest is sent in further rounds. Output read
// meanwhile is counted and shown like any other.
void PtySession::send(std::string_view keys) {
    while (!keys.empty()) {
        ssize_t n = write(master_, keys.data(), keys.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            readFor(1ms);  // the child may be blocked writing to us
            continue;
        }
        if (n <= 0) fail("cannot send keys: " + std::string(std::strerror(errno)));
        keys.remove_prefix(static_cast<size_t>(n));
    }
}

// Waits up to `timeout` for output, then takes everything available; true if at least one byte
// came. A signal during the wait counts as no output, and callers loop on their own deadlines.
bool PtySession::readFor(Duration timeout) {
    if (hungUp_) {
        // ppoll would return at once on a hung-up pty, so this sleep keeps callers such as drain()
        // from spinning.
        std::this_thread::sleep_for(std::min<Duration>(timeout, 10ms));
        return false;
    }
    pollfd fd{master_, POLLIN, 0};
    timespec ts = toTimespec(timeout);
    int ready = ppoll(&fd, 1, &ts, nullptr);
    if (ready < 0 && errno != EINTR) fail(std::string("poll: ") + std::strerror(errno));
    if (ready <= 0) return false;
    bool any = false;
    for (;;) {
        char buffer[65536];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) {
            lastByte_ = Clock::now();
            bytes_ += static_cast<size_t>(n);
            if (tap_) tap_->append(buffer, static_cast<size_t>(n));
            screen_.feed(std::string_view(buffer, static_cast<size_t>(n)));
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) hungUp_ = true;  // EIO: the child has gone
        return any;
    }
}

void PtySession::waitFor(std::string_view text, Duration timeout) {
    const auto deadline = Clock::now() + timeout;
    // The screen is checked before any reading, so text already shown returns at once, even after
    // the program has ended.
    while (!screen_.contains(text)) {
        if (hungUp_) fail("the program ended while waiting for \"" + std::string(text) + "\"");
        if (Clock::now() >= deadline) fail("timed out waiting for \"" + std::string(text) + "\"");
        readFor(deadline - Clock::now());
    }
}

void PtySession::waitGone(std::string_view text, Duration timeout) {
    const auto deadline = Clock::now() + timeout;
    while (screen_.contains(text)) {
        if (hungUp_) fail("the program ended while waiting for \"" + std::string(text) + "\" to go");
        if (Clock::now() >= deadline) fail("\"" + std::string(text) + "\" did not go away");
        readFor(deadline - Clock::now());
    }
}

// Returns once no byte has come for `quiet`, with the bytes read during the call and the time of
// the last one. That time excludes the quiet wait itself, so latencies can be taken from it.
Burst PtySession::settle(Duration quiet, Duration timeout) {
    const size_t before = bytes_;
    const auto start = Clock::now();
    const auto deadline = start + timeout;
    for (;;) {
        const auto now = Clock::now();
        // Silence from before the call does not count. With quiet 20 ms, a start at 100 and a last
        // byte at 90, the wait ends at 120; a byte at 115 moves that to 135.
        const auto quietUntil = std::max(start, lastByte_) + quiet;
        if (now >= quietUntil || hungUp_) break;
        if (now >= deadline) fail("the output did not pause");
        readFor(quietUntil - now);
    }
    return {bytes_ - before, lastByte_};
}

// `first` limits the wait for the first byte, `quiet` then finds the end of the answer. Without
// `required`, no answer gives a burst of 0 bytes.
Burst PtySession::await(Duration quiet, Duration first, bool required) {
    const size_t before = bytes_;
    const auto deadline = Clock::now() + first;
    while (bytes_ == before) {
        if (hungUp_) fail("the program ended instead of answering");
        if (Clock::now() >= deadline) {
            if (required) fail("no answer to the key");
            return {0, lastByte_};
        }
        readFor(deadline - Clock::now());
    }
    Burst rest = settle(quiet);
    // Counted from `before`, since settle() misses the bytes that ended the first wait: 5 bytes,
    // then 7 more, give 12 here but 7 in `rest`.
    return {bytes_ - before, rest.last};
}

// Reads for the whole span, whether or not output comes.
size_t PtySession::drain(Duration span) {
    const size_t before = bytes_;
    const auto deadline = Clock::now() + span;
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) readFor(deadline - now);
    return bytes_ - before;
}

std::chrono::nanoseconds PtySession::cpuTime() const {
    if (reaped_) fail("the program has ended");
    timespec ts{};
    clock_gettime(cpuClock_, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// VmHWM is the peak resident size so far, in kB. The line disappears once the process has exited,
// so ask while it runs.
long PtySession::peakRssKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    fail("no VmHWM in /proc/" + std::to_string(pid_) + "/status");
}

std::string PtySession::maps() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/maps");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Output is read while waiting, because a child blocked on a full pty could never exit.
ExitReport PtySession::waitExit(Duration timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        rusage usage{};
        pid_t done = wait4(pid_, &status, WNOHANG, &usage);
        if (done == pid_) {
            reaped_ = true;
            untrack(pid_);
            // Takes what the program wrote just before it ended, so that the byte count is
            // complete.
            while (readFor(0ms)) {
            }
            auto tv = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
            return {status, std::chrono::duration_cast<std::chrono::nanoseconds>(tv(usage.ru_utime) + tv(usage.ru_stime)),
                    usage.ru_maxrss};
        }
        if (Clock::now() >= deadline) fail("the program did not end");
        readFor(5ms);
    }
}

void PtySession::fail(const std::string& what) const {
    throw SessionError(what + "\nThe screen shows:\n" + screen_.text());
}

}  // namespace bench
