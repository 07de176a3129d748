#pragma once
// The capabilities terminfo gives a terminal type, for the terminal tests.
#include <fcntl.h>
#include <unistd.h>

#include "terminal/caps.h"

namespace testing_support {

inline terminal::TerminalCaps capsOf(const char* term) {
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    terminal::TerminalCaps caps = terminal::TerminalCaps::load(term, fd);
    ::close(fd);
    return caps;
}

}  // namespace testing_support
