/*
 * Checks how a PC text attribute, two numbers from 0 to 15, becomes a terminal style at each
 * colour depth. With 16 or more colours the numbers are only reordered. With eight, brightness
 * turns into bold and clashing pairs are pulled apart, and below that only bold, reverse and
 * underline are left. The depth itself comes from coloursToUse, which lets an environment setting
 * override what the terminal offers.
 */
#include "terminal/colours.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

TEST(TerminalColours, SixteenColoursMapOneToOne) {
    // The two numberings swap the bits for blue and red and keep green and brightness: 11 is 1011
    // in binary and becomes 1110, which is 14.
    struct { uint8_t pc; short curses; } const table[] = {
        {0, 0}, {1, 4}, {2, 2}, {3, 6}, {4, 1}, {5, 5}, {6, 3}, {7, 7},
        {8, 8}, {9, 12}, {10, 10}, {11, 14}, {12, 9}, {13, 13}, {14, 11}, {15, 15},
    };
    for (auto [pc, curses] : table) {
        EXPECT_EQ(terminalStyle(pc, 0, 16).fg, curses) << int(pc);
        EXPECT_EQ(terminalStyle(7, pc, 256).bg, curses) << int(pc);
        EXPECT_FALSE(terminalStyle(pc, pc, 256).bold);
    }
}

TEST(TerminalColours, EightColoursDegrade) {
    struct { uint8_t fg, bg; TerminalStyle style; } const table[] = {
        {15, 1, {7, 4, true}},   // bright white on blue
        {14, 4, {3, 1, true}},   // yellow on red
        {8, 0, {0, 0, true}},    // dark grey on black: bold black
        {0, 11, {0, 6, false}},  // black on light cyan
        {1, 9, {4, 7, false}},   // blue on light blue: grey background
        {0, 8, {0, 7, false}},   // black on dark grey
        {7, 15, {0, 7, false}},  // light grey on bright white: black text
        {3, 3, {6, 6, false}},   // same colours stay the same
    };
    for (auto [fg, bg, style] : table) EXPECT_EQ(terminalStyle(fg, bg, 8), style) << int(fg) << " on " << int(bg);
}

TEST(TerminalColours, EightColoursKeepDifferentColoursApart) {
    for (int fg = 0; fg < 16; ++fg) {
        for (int bg = 0; bg < 16; ++bg) {
            if (fg == bg) continue;
            TerminalStyle s = terminalStyle(static_cast<uint8_t>(fg), static_cast<uint8_t>(bg), 8);
            // Equal colours are allowed if bold, as dark grey on black becomes {0, 0, bold}.
            EXPECT_TRUE(s.fg != s.bg || s.bold) << fg << " on " << bg;
            EXPECT_TRUE(s.fg < 8 && s.bg < 8);
        }
    }
}

TEST(TerminalColours, MonochromeReversesColouredBackgrounds) {
    EXPECT_EQ(terminalStyle(7, 0, 2), (TerminalStyle{7, 0, false, false}));
    EXPECT_EQ(terminalStyle(15, 1, 0), (TerminalStyle{7, 0, true, true}));
}

TEST(TerminalColours, OnlyMonochromeUnderlinesAccessLetters) {
    for (int colours : {0, 2}) {
        EXPECT_EQ(terminalStyle(4, 7, colours, true), (TerminalStyle{7, 0, false, true, true})) << colours;
        EXPECT_EQ(terminalStyle(0, 7, colours, false), (TerminalStyle{7, 0, false, true, false})) << colours;
    }
    for (int colours : {8, 16, 256}) {
        for (uint8_t fg : {0, 4, 12, 15}) EXPECT_EQ(terminalStyle(fg, 7, colours, true), terminalStyle(fg, 7, colours));
    }
}

TEST(TerminalColours, NoColorSetToAnythingMeansMonochrome) {
    struct { const char* value; int offered, used; } const table[] = {
        {nullptr, 256, 256}, {"", 256, 256}, {"1", 256, 0}, {"0", 8, 0}, {"no", 16, 0}, {"1", 0, 0},
    };
    // Any text in the value counts, so even "0" and "no" turn colour off.
    for (auto [value, offered, used] : table) EXPECT_EQ(coloursToUse(offered, value), used) << (value ? value : "unset");
}

}  // namespace
}  // namespace terminal
