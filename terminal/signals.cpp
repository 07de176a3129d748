#include "terminal/signals.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "terminal/terminal_error.h"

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
// Signals whose default action stops the process, SIGSTOP aside.
constexpr std::array kStopping = {SIGTSTP, SIGTTIN, SIGTTOU};

// Giving the terminal back never waits longer than this: a terminal that
// stopped reading must not keep the program alive.
constexpr int kWriteWaits = 4;
constexpr int kWriteWaitMs = 100;

// What the handlers need, set up before they can run.
char g_reset[512];
size_t g_resetLength = 0;
termios g_mode;
int g_fileFlags = -1;  // the terminal's file status flags when armed
int g_fd = -1;
int g_wakeWrite = -1;
volatile sig_atomic_t g_held = 0;
volatile sig_atomic_t g_jobChanges = 0;
bool g_exists = false;
struct sigaction g_previous[NSIG];
bool g_replaced[NSIG];

// Writes without blocking, waiting for room a bounded time. When the
// terminal takes nothing, the output it never read is thrown away to make
// room: what it shows is about to be given back or redrawn anyway.
// Not core::writeAll: this one runs inside signal handlers, so it calls
// only async-signal-safe functions and never waits without a bound.
void writeBounded(const char* p, size_t left) {
    // The flag belongs to the open file, which the shell shares: it is set
    // back to what it was when armed, even after a handler that set it was
    // cut short by a terminating signal.
    const bool nonBlocking = g_fileFlags >= 0 && fcntl(g_fd, F_SETFL, g_fileFlags | O_NONBLOCK) == 0;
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
    if (nonBlocking) fcntl(g_fd, F_SETFL, g_fileFlags);
}

// The terminal stays held until it is wholly given back, so a terminating
// signal that cuts this short gives it back again, whole.
void putTerminalBack() {
    if (!g_held) return;
    writeBounded(g_reset, g_resetLength);
    tcsetattr(g_fd, TCSANOW, &g_mode);
    g_held = 0;
}

void wake() {
    char byte = 0;
    [[maybe_unused]] ssize_t n = write(g_wakeWrite, &byte, 1);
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
    wake();
    errno = saved;
}

// `blocking`: the signals held back while the handler runs. A handler that
// may wait lets the terminating signals through.
void handle(int sig, void (*handler)(int), int flags, bool blocking = true) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigfillset(&action.sa_mask);
    if (!blocking) {
        for (int other : kTerminating) sigdelset(&action.sa_mask, other);
        for (int other = SIGRTMIN; other <= SIGRTMAX; ++other) sigdelset(&action.sa_mask, other);
    }
    sigaction(sig, &action, nullptr);
}

// Puts the terminal back and stops the ordinary way. After the continue the
// event loop sees the change and takes the terminal again when it may.
void onStop(int sig) {
    int saved = errno;
    putTerminalBack();
    g_jobChanges = g_jobChanges + 1;
    wake();
    handle(sig, SIG_DFL, 0);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(sig);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    handle(sig, onStop, SA_RESTART, false);
    errno = saved;
}

// After any stop, SIGSTOP included: the shell may have changed the terminal
// meanwhile, and the program may be in the foreground or not.
void onContinue(int) {
    int saved = errno;
    g_jobChanges = g_jobChanges + 1;
    wake();
    errno = saved;
}

// Replaces the handler of `sig`, keeping the one found for uninstall().
// A signal someone chose to ignore stays ignored.
void take(int sig, void (*handler)(int), int flags, bool blocking = true) {
    sigaction(sig, nullptr, &g_previous[sig]);
    if (g_previous[sig].sa_handler == SIG_IGN) return;
    g_replaced[sig] = true;
    if (handler == SIG_IGN) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(sig, &ignore, nullptr);
    } else {
        handle(sig, handler, flags, blocking);
    }
}

}  // namespace

TerminalSignals::TerminalSignals(int fd) {
    if (g_exists) throw std::logic_error("the terminal's signal handlers are already installed");
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) throw TerminalError::ofErrno("pipe");
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    g_exists = true;
    g_fd = fd;
    g_wakeWrite = wakeWrite_;
    g_held = 0;
    std::fill(std::begin(g_replaced), std::end(g_replaced), false);
    // Stops wait for the input wait, where nothing is half written.
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : kStopping) sigaddset(&stops, sig);
    sigprocmask(SIG_BLOCK, &stops, &previousMask_);
    waitMask_ = previousMask_;
    for (int sig : kTerminating) take(sig, onTerminate, 0);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) take(sig, onTerminate, 0);
    for (int sig : kCrashing) take(sig, onCrash, SA_RESETHAND);
    take(SIGWINCH, onResize, SA_RESTART);
    for (int sig : kStopping) take(sig, onStop, SA_RESTART, false);
    take(SIGCONT, onContinue, SA_RESTART);
    installed_ = true;
}

TerminalSignals::~TerminalSignals() {
    uninstall();
    close(wakeRead_);
    close(wakeWrite_);
    g_exists = false;
}

void TerminalSignals::arm(std::string_view reset, const termios& mode) {
    g_held = 0;
    // CAN first: it ends an escape sequence that a signal cut short.
    g_reset[0] = '\x18';
    g_resetLength = 1 + std::min(reset.size(), sizeof g_reset - 1);
    std::memcpy(g_reset + 1, reset.data(), g_resetLength - 1);
    g_mode = mode;
    g_fileFlags = fcntl(g_fd, F_GETFL);
}

void TerminalSignals::hold(bool held) { g_held = held ? 1 : 0; }

bool TerminalSignals::holding() const { return g_held != 0; }

unsigned TerminalSignals::jobChanges() const { return static_cast<unsigned>(g_jobChanges); }

void TerminalSignals::uninstall() {
    if (!installed_) return;
    installed_ = false;
    g_held = 0;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (g_replaced[sig]) sigaction(sig, &g_previous[sig], nullptr);
        g_replaced[sig] = false;
    }
    sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

void TerminalSignals::interrupt() {
    raise(SIGINT);
    putTerminalBack();
    _exit(128 + SIGINT);
}

bool TerminalSignals::takeWake() {
    char buffer[64];
    bool woken = false;
    while (read(wakeRead_, buffer, sizeof buffer) > 0) woken = true;
    return woken;
}

}  // namespace terminal
