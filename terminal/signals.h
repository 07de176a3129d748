#pragma once
// Signals while the terminal is ours. A window resize, and a continue after
// a stop, wake the input wait through a pipe. Every signal whose default
// action ends the process puts the terminal back first: a crash (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) then dies of the signal as it would have,
// any other ends the program with status 128 + signal. A signal already
// ignored stays so (the program ignores SIGPIPE and SIGXFSZ from its start).
//
// The stop signals (SIGTSTP, SIGTTIN, SIGTTOU) are blocked except while the
// program waits for input with waitMask(), so a stop never falls in the
// middle of a frame or a read: it puts the terminal back and stops. What
// happens after a continue is the event loop's business: it takes the
// terminal again once it is in the foreground.
//
// Putting the terminal back in a handler writes without blocking and waits
// for room a bounded time, and no handler holds a terminating signal back:
// a terminal that stopped reading never keeps the program alive.
#include <csignal>
#include <string_view>

#include <termios.h>

namespace terminal {

class TerminalSignals {
public:
    // Installs the handlers for the terminal on `fd` and blocks the stop
    // signals; signals found ignored stay ignored. One at a time.
    explicit TerminalSignals(int fd);
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // What puts the terminal back: `reset` written to it, then `mode` set.
    void arm(std::string_view reset, const termios& mode);

    // Whether the terminal is in the program's hands (its mode, its
    // screen): only then does a signal put it back. A stop clears it.
    void hold(bool held);
    bool holding() const;

    // Counts the stops and continues: when it has moved, the terminal may
    // have changed hands and been changed meanwhile.
    unsigned jobChanges() const;

    // The signal mask to wait for input with: the stop signals let through.
    const sigset_t& waitMask() const { return waitMask_; }

    // Puts back the handlers and the signal mask found at construction.
    // Idempotent.
    void uninstall();

    // Ends the program as an interrupt from the keyboard does: the terminal
    // put back, status 128 + SIGINT, nothing else run or written. Where
    // SIGINT was found ignored, it ends so all the same.
    [[noreturn]] void interrupt();

    // Readable after a resize or a continue; takeWake() empties it and
    // says whether one came.
    int wakeFd() const { return wakeRead_; }
    bool takeWake();

private:
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    bool installed_ = false;
    sigset_t previousMask_{};
    sigset_t waitMask_{};
};

}  // namespace terminal
