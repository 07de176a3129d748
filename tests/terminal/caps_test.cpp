#include "terminal/caps.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace terminal {
namespace {

TerminalCaps capsOf(const char* term) {
    int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    TerminalCaps caps = TerminalCaps::load(term, fd);
    close(fd);
    return caps;
}

// The end of a run: every terminal gets its colours, attributes and cursor
// back; one with an alternate screen leaves it, one without is cleared.
TEST(LeaveSequence, ClearsWhereThereIsNoAlternateScreen) {
    TerminalCaps noClear = capsOf("vt100");
    noClear.clear.clear();
    struct Case {
        const char* name;
        TerminalCaps caps;
        std::string ending;
    };
    const Case cases[] = {
        {"xterm-256color", capsOf("xterm-256color"), "\x1b[?1049l\x1b[23;0;0t"},
        {"linux", capsOf("linux"), "\x1b[H\x1b[J"},
        {"vt100", capsOf("vt100"), "\x1b[H\x1b[J"},
        {"vt100 that cannot clear", noClear, "\x1b[25;1H\r\n"},
    };
    for (const Case& c : cases) {
        const std::string leave = leaveSequence(c.caps, 25);
        // Colours and attributes go off before the clear, so it paints the default background.
        EXPECT_EQ(leave, c.caps.sgr0 + c.caps.op + c.caps.cnorm + c.ending) << c.name;
    }
}

}  // namespace
}  // namespace terminal
