#pragma once
// Signals while the terminal is ours: a window resize wakes the input wait
// through a pipe. Every signal whose default action ends the process puts
// the terminal back first: a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) then dies of the signal as it would have, any other ends the
// program with status 128 + signal. Putting back on the way out never
// blocks on a terminal that stopped reading. SIGPIPE is ignored. SIGTSTP
// puts the terminal back and stops; continuing after any stop takes it
// again and asks for a full redraw through the resize pipe. Putting back
// and taking again only write fixed strings and set saved tty modes, which
// is safe inside a signal handler.
#include <string_view>

#include <termios.h>

namespace terminal {

class TerminalSignals {
public:
    // Installs the handlers for the terminal on `fd`; signals found ignored
    // stay ignored. One at a time.
    explicit TerminalSignals(int fd);
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // From now on a fatal signal writes `reset` to the terminal and sets
    // `mode`; continuing after a stop writes `resume` and sets `ours`.
    // Before, and after disarm(), handlers leave the terminal alone.
    void arm(std::string_view reset, const termios& mode, std::string_view resume, const termios& ours);
    void disarm();

    // Puts back the handlers found at construction. Idempotent.
    void uninstall();

    // Readable after a resize or a continue; takeResize() empties it and
    // says whether one came.
    int resizeFd() const { return resizeRead_; }
    bool takeResize();

private:
    int resizeRead_ = -1;
    int resizeWrite_ = -1;
    bool installed_ = false;
};

}  // namespace terminal
