#include "terminal/signals.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace terminal {

namespace {

constexpr std::array kTerminating = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array kCrashing = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array kHandled = {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGWINCH, SIGTSTP};
static_assert(kHandled.back() == SIGTSTP, "the constructor looks up the stop signal's handler last");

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
std::array<struct sigaction, kHandled.size()> g_previous;

void writeAll(const char* p, size_t left) {
    while (left > 0) {
        ssize_t n = write(g_fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void putTerminalBack() {
    if (!g_armed) return;
    g_armed = 0;
    writeAll(g_reset, g_resetLength);
    tcsetattr(g_fd, TCSANOW, &g_mode);
}

void wakeForResize() {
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
    wakeForResize();
    errno = saved;
}

void handle(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigfillset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void onStop(int sig) {
    int saved = errno;
    const bool armed = g_armed;
    if (armed) {
        writeAll(g_reset, g_resetLength);
        tcsetattr(g_fd, TCSADRAIN, &g_mode);
    }
    // Stop the ordinary way, then come back here.
    handle(sig, SIG_DFL, 0);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(sig);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    handle(sig, onStop, SA_RESTART);
    if (armed && g_armed) {
        tcsetattr(g_fd, TCSADRAIN, &g_ours);
        writeAll(g_resume, g_resumeLength);
        wakeForResize();
    }
    errno = saved;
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
    for (size_t i = 0; i < kHandled.size(); ++i) sigaction(kHandled[i], nullptr, &g_previous[i]);
    for (int sig : kTerminating) handle(sig, onTerminate, 0);
    for (int sig : kCrashing) handle(sig, onCrash, SA_RESETHAND);
    handle(SIGWINCH, onResize, SA_RESTART);
    // A stop that someone chose to ignore stays ignored.
    if (g_previous.back().sa_handler == SIG_DFL) handle(SIGTSTP, onStop, SA_RESTART);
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
    g_resetLength = std::min(reset.size(), sizeof g_reset);
    std::memcpy(g_reset, reset.data(), g_resetLength);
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
    for (size_t i = 0; i < kHandled.size(); ++i) sigaction(kHandled[i], &g_previous[i], nullptr);
}

bool TerminalSignals::takeResize() {
    char buffer[64];
    bool resized = false;
    while (read(resizeRead_, buffer, sizeof buffer) > 0) resized = true;
    return resized;
}

}  // namespace terminal
