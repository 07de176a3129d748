#pragma once
// How the terminal layer's failures travel: a terminal pxm cannot use, or
// one it has lost, is a TerminalError, which the user can act on (the
// program tells it and ends with status 1). A misuse of the layer by the
// program itself is a std::logic_error.
#include <stdexcept>
#include <string>

namespace terminal {

class TerminalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // `step` and the system's words for the current errno: "epoll: ...".
    static TerminalError ofErrno(const std::string& step);
};

// The terminal went away under the program (its window was closed, the line
// hung up while the hangup was ignored): nothing more can be shown or read.
class TerminalGone : public TerminalError {
public:
    TerminalGone() : TerminalError("the terminal has gone away") {}
};

}  // namespace terminal
