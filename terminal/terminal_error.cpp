/*
 * Turns the errno a failed call left behind into a TerminalError.
 */
#include "terminal/terminal_error.h"

#include <cerrno>
#include <cstring>

namespace terminal {

TerminalError TerminalError::ofErrno(const std::string& step) {
    return TerminalError(step + ": " + std::strerror(errno));
}

}  // namespace terminal
