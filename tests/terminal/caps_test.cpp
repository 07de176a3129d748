#include "terminal/caps.h"

#include <gtest/gtest.h>

#include "support/caps_of.h"
#include "support/vt_screen.h"

namespace terminal {
namespace {

using testing_support::capsOf;

// The end of a run, replayed on a model of the terminal after a picture in
// colour with the cursor hidden: every terminal gets its colours,
// attributes and cursor back; one with an alternate screen shows the shell
// again, one without is cleared in its default colours, and one that
// cannot clear has the cursor below the picture.
TEST(LeaveSequence, GivesEachKindOfTerminalBack) {
    TerminalCaps noClear = capsOf("vt100");
    noClear.clear.clear();
    enum class Ending { ShellAgain, Cleared, BelowThePicture };
    struct Case {
        const char* name;
        TerminalCaps caps;
        Ending ending;
    };
    const Case cases[] = {
        {"xterm-256color", capsOf("xterm-256color"), Ending::ShellAgain},
        {"linux", capsOf("linux"), Ending::Cleared},
        {"vt100", capsOf("vt100"), Ending::Cleared},
        {"vt100 that cannot clear", noClear, Ending::BelowThePicture},
    };
    for (const Case& c : cases) {
        const TerminalCaps& caps = c.caps;
        testing_support::VtScreen vt(25, 80, caps.xenl);
        vt.feed("$ pxm\r\n");
        vt.feed(caps.smcup + TerminalCaps::format(caps.setaf, 7) + TerminalCaps::format(caps.setab, 4) + caps.bold +
                caps.civis + caps.clear + TerminalCaps::format(caps.cup, 3, 10) + "the picture");
        ASSERT_TRUE(vt.contains("the picture")) << c.name;
        vt.feed(leaveSequence(caps, 25));
        EXPECT_EQ(vt.pen(), testing_support::VtScreen::Cell{}) << c.name;
        EXPECT_TRUE(vt.cursorVisible()) << c.name;
        EXPECT_FALSE(vt.alternateScreen()) << c.name;
        switch (c.ending) {
            case Ending::ShellAgain:
                EXPECT_TRUE(vt.text().starts_with("$ pxm ")) << c.name;
                EXPECT_FALSE(vt.contains("the picture")) << c.name;
                break;
            case Ending::Cleared:
                EXPECT_EQ(vt.text(), testing_support::VtScreen(25, 80).text()) << c.name;
                EXPECT_EQ(vt.at(3, 10), testing_support::VtScreen::Cell{}) << c.name << ": cleared in its own colours";
                EXPECT_EQ(std::make_pair(vt.row(), vt.col()), std::make_pair(0, 0)) << c.name;
                break;
            case Ending::BelowThePicture:
                EXPECT_TRUE(vt.contains("the picture")) << c.name;
                EXPECT_EQ(std::make_pair(vt.row(), vt.col()), std::make_pair(24, 0)) << c.name;
                break;
        }
    }
}

}  // namespace
}  // namespace terminal
