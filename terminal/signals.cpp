#include "terminal/signals.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace terminal {

namespace {

// Signals raised by the program's own fault: after the terminal is put back
// they take their default action, so a core dump or debugger sees them.
constexpr std::array kCrashing = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Every other signal whose default action ends the process.
constexpr std::array kTerminating = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                                     SIGXFSZ, SIGVTALRM, SIGPROF, SIGTRAP, SIGSYS,  SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
                                     SIGSTKFLT,
#endif
};

// Giving the terminal back on the way out never waits longer than this:
// a terminal that stopped reading must not keep the program alive.
constexpr int kWriteWaits = 4;
constexpr int kWriteWaitMs = 100;

// What the handlers need, set up before they can run.
char g_reset[512];
size_t g_resetLength = 0;
termios g_mode;
char g_resume[512];
size_t g_resumeLength = 0;
termios g_ours;
int g_fd = -1;
int g_resizeWrite = -1;
volatile sig_atomic_t g_armed = 0;
bool g_exists = false;
struct sigaction g_previous[NSIG];
bool g_replaced[NSIG];

void writeAll(const char* p, size_t left) {
    while (left > 0) {
        ssize_t n = write(g_fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// Writes without blocking, waiting for room a bounded time. When the
// terminal takes nothing, the output it never read is thrown away to make
// room: the program is leaving, so the last frame no longer matters.
void writeBounded(const char* p, size_t left) {
    const int flags = fcntl(g_fd, F_GETFL);
    // The flag belongs to the open file, which the shell shares: set it back.
    const bool setNonBlocking = flags >= 0 && (flags & O_NONBLOCK) == 0 && fcntl(g_fd, F_SETFL, flags | O_NONBLOCK) == 0;
    for (int waits = 0; left > 0;) {
        ssize_t n = write(g_fd, p, left);
        if (n > 0) {
            p += n;
            left -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || waits == kWriteWaits) break;
        if (++waits == kWriteWaits / 2) tcflush(g_fd, TCOFLUSH);
        pollfd room{g_fd, POLLOUT, 0};
        poll(&room, 1, kWriteWaitMs);
    }
    if (setNonBlocking) fcntl(g_fd, F_SETFL, flags);
}

void putTerminalBack() {
    if (!g_armed) return;
    g_armed = 0;
    writeBounded(g_reset, g_resetLength);
    tcsetattr(g_fd, TCSANOW, &g_mode);
}

void wakeForRedraw() {
    char byte = 0;
    [[maybe_unused]] ssize_t n = write(g_resizeWrite, &byte, 1);
}

void onTerminate(int sig) {
    putTerminalBack();
    _exit(128 + sig);
}

// Installed with SA_RESETHAND: the raised signal takes its default action.
void onCrash(int sig) {
    putTerminalBack();
    raise(sig);
}

void onResize(int) {
    int saved = errno;
    wakeForRedraw();
    errno = saved;
}

void handle(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigfillset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

// Stop the ordinary way with the terminal given back; continuing runs
// onContinue, which takes it again.
void onStop(int sig) {
    int saved = errno;
    if (g_armed) {
        writeAll(g_reset, g_resetLength);
        tcsetattr(g_fd, TCSADRAIN, &g_mode);
    }
    handle(sig, SIG_DFL, 0);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(sig);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    handle(sig, onStop, SA_RESTART);
    errno = saved;
}

// After any stop, SIGSTOP included, whatever the shell did to the terminal
// meanwhile: our mode and screen again, and a full redraw.
void onContinue(int) {
    int saved = errno;
    // Continued in the background, the terminal stays the shell's until the
    // next continue in the foreground.
    if (g_armed && tcgetpgrp(g_fd) == getpgrp()) {
        tcsetattr(g_fd, TCSADRAIN, &g_ours);
        writeAll(g_resume, g_resumeLength);
        wakeForRedraw();
    }
    errno = saved;
}

// Replaces the handler of `sig`, keeping the one found for uninstall().
// A signal someone chose to ignore stays ignored.
void take(int sig, void (*handler)(int), int flags) {
    sigaction(sig, nullptr, &g_previous[sig]);
    if (g_previous[sig].sa_handler == SIG_IGN) return;
    g_replaced[sig] = true;
    if (handler == SIG_IGN) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(sig, &ignore, nullptr);
    } else {
        handle(sig, handler, flags);
    }
}

}  // namespace

TerminalSignals::TerminalSignals(int fd) {
    if (g_exists) throw std::logic_error("the terminal's signal handlers are already installed");
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    resizeRead_ = pipeFds[0];
    resizeWrite_ = pipeFds[1];
    g_exists = true;
    g_fd = fd;
    g_resizeWrite = resizeWrite_;
    g_armed = 0;
    std::fill(std::begin(g_replaced), std::end(g_replaced), false);
    for (int sig : kTerminating) take(sig, onTerminate, 0);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) take(sig, onTerminate, 0);
    for (int sig : kCrashing) take(sig, onCrash, SA_RESETHAND);
    // A terminal that has gone makes the next write fail instead.
    take(SIGPIPE, SIG_IGN, 0);
    take(SIGWINCH, onResize, SA_RESTART);
    take(SIGTSTP, onStop, SA_RESTART);
    take(SIGCONT, onContinue, SA_RESTART);
    installed_ = true;
}

TerminalSignals::~TerminalSignals() {
    uninstall();
    close(resizeRead_);
    close(resizeWrite_);
    g_exists = false;
}

void TerminalSignals::arm(std::string_view reset, const termios& mode, std::string_view resume, const termios& ours) {
    g_armed = 0;
    // CAN first: it ends an escape sequence that a signal cut short.
    g_reset[0] = '\x18';
    g_resetLength = 1 + std::min(reset.size(), sizeof g_reset - 1);
    std::memcpy(g_reset + 1, reset.data(), g_resetLength - 1);
    g_mode = mode;
    g_resumeLength = std::min(resume.size(), sizeof g_resume);
    std::memcpy(g_resume, resume.data(), g_resumeLength);
    g_ours = ours;
    g_armed = 1;
}

void TerminalSignals::disarm() { g_armed = 0; }

void TerminalSignals::uninstall() {
    if (!installed_) return;
    installed_ = false;
    g_armed = 0;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (g_replaced[sig]) sigaction(sig, &g_previous[sig], nullptr);
        g_replaced[sig] = false;
    }
}

bool TerminalSignals::takeResize() {
    char buffer[64];
    bool resized = false;
    while (read(resizeRead_, buffer, sizeof buffer) > 0) resized = true;
    return resized;
}

}  // namespace terminal
