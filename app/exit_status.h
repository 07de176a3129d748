#pragma once
// How pxm ends, and the one place where a failure of any layer becomes an
// exit status. Each layer lets its failures travel one way:
// - core: a failed file operation throws core::DataFileError (what failed,
//   which file); the command-line outputs (summary, export, history,
//   report, verify, close) tell a failure or refusal on their error stream
//   and return false;
// - terminal: a terminal pxm cannot use or has lost throws
//   terminal::TerminalError;
// - printing: results (ready, printed or not), which the forms show;
// - toolkit and forms: nothing of their own; what they throw is a bug
//   (std::logic_error, std::out_of_range), a DataFileError passes through.
// Signal n ends the program with 128 + n where the signal is taken
// (terminal/signals.cpp), since a handler may only exit.
#include <cstdio>
#include <exception>

namespace app {

enum ExitStatus : int {
    kDone = 0,
    kFailure = 1,        // a failure the user can act on, named on standard error
    kUsageError = 2,     // a usage error on the command line
    kInternalError = 2,  // a bug
};

// kDone for an output that was done, else kFailure.
constexpr ExitStatus statusOf(bool done) { return done ? kDone : kFailure; }

// Tells `failure` on `err` in one line and returns its status: a file's or
// the terminal's failure is kFailure ("pxm: Disk full: VEH.001", "pxm: the
// terminal has gone away"), and so is memory run out ("pxm: out of
// memory"); anything else is an internal error ("pxm: internal error: ...").
ExitStatus reportFailure(std::exception_ptr failure, std::FILE* err);

}  // namespace app
