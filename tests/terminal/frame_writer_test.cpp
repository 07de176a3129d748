/*
 * Checks how a screen of cells becomes bytes for a terminal, in two ways. Some tests compare the
 * bytes of a single frame with the exact escape sequences expected; others feed the bytes to a
 * model of the terminal and compare every cell with the screen. A writer sends the difference from
 * the frame it sent before, so most tests draw a starting screen first, change it, and look at the
 * second frame. The order of frames on one writer therefore matters, and a model has to be fed
 * everything its writer has sent. Capabilities are altered field by field to stand for poorer
 * terminals.
 */
#include "terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "support/caps_of.h"
#include "support/vt_screen.h"
#include "terminal/colours.h"

namespace terminal {
namespace {

using testing_support::capsOf;

// Looked up on the first call and kept for the whole run, so tables and default arguments may hold
// references to it.
const TerminalCaps& xterm() {
    static const TerminalCaps caps = capsOf("xterm-256color");
    return caps;
}

// The terminal model: text with automatic margins, the cursor moves,
// erasing, inserting, colours, bold, reverse and underline, the cursor's
// visibility. A sequence it does not know fails the test.
using Vt = testing_support::VtScreen;

// Whether the emulated terminal shows `screen` as `caps` should.
void expectShows(const Vt& vt, const Screen& screen, const TerminalCaps& caps, const GlyphTable& glyphs,
                 const std::string& context) {
    // Below 8 colours the style is asked for with none, and both colours are set to -1, which is
    // what the model reports for a cell written without any colour sequence.
    const bool colour = caps.colours >= 8;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const Cell& want = screen.visible()[r][c];
            TerminalStyle s = terminalStyle(want.fg, want.bg, colour ? caps.colours : 0, want.access != 0);
            if (!colour) s.fg = s.bg = -1;
            // A terminal that cannot underline shows the mark in bold instead, so the expected
            // style is changed the same way.
            if (s.underline && caps.smul.empty()) s.underline = false, s.bold = true;
            const Vt::Cell& got = vt.at(r, c);
            const std::string gotGlyph = vt.glyph(r, c);
            std::string glyph(glyphs[want.ch].text());
            // On a plain blank neither text colour nor bold can be seen, so the writer may leave
            // them as they were. In reverse the text colour fills the cell, so there they are
            // compared.
            bool blank = glyph == " " && !s.reverse;
            // A blank is never underlined: it would show.
            const bool underline = s.underline && glyph != " ";
            bool same = gotGlyph == glyph && got.bg == s.bg && got.reverse == s.reverse &&
                        got.underline == underline && (blank || (got.fg == s.fg && got.bold == s.bold));
            if (!same) {
                ADD_FAILURE() << context << ": cell " << r << "," << c << " shows '" << gotGlyph << "' " << got.fg
                              << "/" << got.bg << (got.bold ? " bold" : "") << (got.reverse ? " reverse" : "")
                              << (got.underline ? " underline" : "") << ", wanted '" << glyph << "' " << s.fg << "/"
                              << s.bg << (s.bold ? " bold" : "") << (s.reverse ? " reverse" : "")
                              << (underline ? " underline" : "");
                // One wrong sequence can spoil the rest of the picture; the first bad cell tells
                // enough.
                return;
            }
        }
    }
    // Without civis the cursor cannot be hidden, so its visibility is not compared.
    if (!caps.civis.empty()) {
        EXPECT_EQ(vt.cursorVisible(), screen.cursorVisible()) << context;
    }
    // A hidden cursor may rest wherever the last write left it.
    if (screen.cursorVisible()) {
        EXPECT_EQ(vt.row(), screen.cursorRow()) << context;
        EXPECT_EQ(vt.col(), screen.cursorCol()) << context;
    }
    // The model keeps this flag once set, so a scroll in any earlier frame fed to it counts too.
    EXPECT_FALSE(vt.scrolled()) << context;
    // The message is built only on failure, when the list has a first element to show.
    EXPECT_TRUE(vt.unknown().empty()) << context << ": " << testing::PrintToString(vt.unknown().front());
}

// A writer on an 80 x 25 xterm that has drawn `screen` once.
struct Drawn {
    // The bytes of the first frame are dropped: what counts is that the writer now knows what the
    // terminal shows, so next() returns changes alone.
    explicit Drawn(const Screen& screen, const TerminalCaps& caps = xterm())
        : writer(caps, makeGlyphTable(false)) {
        std::string first;
        writer.frame(screen, first);
    }
    std::string next(const Screen& screen) {
        std::string out;
        writer.frame(screen, out);
        return out;
    }
    FrameWriter writer;
};

// A blue input box on row 10 with the cursor in it.
Screen inputBox() {
    Screen s;
    s.clear(7, 0);
    s.fill(10, 20, 1, 30, ' ', 15, 1);
    // The text takes columns 20 and 21, which leaves the cursor at 22, the next free cell.
    s.write(10, 20, "12", 15, 1);
    s.setCursor(10, 22);
    return s;
}

TEST(FrameWriter, TypingAndErasingAtTheCursorSendOnlyTheGlyph) {
    Screen s = inputBox();
    Drawn drawn(s);
    for (int round = 0; round < 2; ++round) {
        s.put(10, 22, '7', 15, 1);
        s.setCursor(10, 23);
        std::string typed = drawn.next(s);
        s.put(10, 22, ' ', 15, 1);
        s.setCursor(10, 22);
        // From column 23: back to 22, a blank over the glyph, which moves the cursor to 23 again,
        // and back once more.
        EXPECT_EQ(drawn.next(s), "\b \b");
        // The first key also sets the box's colours.
        if (round > 0) {
            EXPECT_EQ(typed, "7");
        }
    }
    EXPECT_EQ(drawn.next(s), "") << "an unchanged frame";
}

TEST(FrameWriter, ColoursAreSentOncePerChange) {
    Screen s;
    s.clear(7, 0);
    Drawn drawn(s);
    s.write(5, 10, "abc", 15, 1);
    s.put(5, 20, 'd', 15, 1);
    s.put(5, 21, 'e', 14, 1);
    // Bright white on blue, once; the same colours seven cells on; then a
    // new text colour alone.
    EXPECT_EQ(drawn.next(s), "\x1b[6;11H\x1b[97m\x1b[44mabc\x1b[7Cd\x1b[93me");
}

TEST(FrameWriter, EightColoursShowBrightTextAsBold) {
    Drawn drawn(Screen{}, capsOf("screen"));
    Screen s;
    s.put(0, 0, 'x', 8, 0);
    s.put(0, 1, 'y', 7, 0);
    // Bold goes off only with everything else.
    EXPECT_EQ(drawn.next(s), "\x1b[1;1H\x1b[1m\x1b[30mx\x1b[m\x0f\x1b[37m\x1b[40my");
}

// Fewest bytes win: two backspaces are shorter than a sequence, but five are longer than the four
// bytes of \x1b[5D. Going up from row 10 to row 0, \x1b[1d takes four bytes where \x1b[10A takes
// five. A bare \n is counted on to keep the column.
TEST(FrameWriter, CursorMovesTakeTheShortestForm) {
    struct { int fromRow, fromCol, toRow, toCol; const char* bytes; } const table[] = {
        {10, 40, 10, 38, "\b\b"},
        {10, 40, 10, 35, "\x1b[5D"},
        {10, 40, 11, 40, "\n"},
        {10, 40, 12, 40, "\n\n"},
        {10, 40, 9, 40, "\x1b[A"},
        {10, 40, 11, 0, "\r\n"},
        {10, 40, 10, 0, "\r"},
        {10, 40, 10, 43, "   "},  // the blanks in between written again
        {10, 40, 10, 60, "\x1b[20C"},
        {10, 40, 2, 70, "\x1b[3;71H"},
        {10, 40, 20, 40, "\x1b[10B"},
        {10, 40, 0, 40, "\x1b[1d"},
    };
    for (auto [fromRow, fromCol, toRow, toCol, bytes] : table) {
        Screen s;
        s.clear(7, 0);
        s.setCursor(fromRow, fromCol);
        Drawn drawn(s);
        s.setCursor(toRow, toCol);
        EXPECT_EQ(drawn.next(s), bytes) << fromRow << "," << fromCol << " to " << toRow << "," << toCol;
    }
}

TEST(FrameWriter, CursorVisibilityIsSentOnlyWhenItChanges) {
    Screen s;
    s.setCursor(3, 3);
    Drawn drawn(s);
    s.hideCursor();
    EXPECT_EQ(drawn.next(s), xterm().civis);
    EXPECT_EQ(drawn.next(s), "");
    s.setCursor(3, 3);
    EXPECT_EQ(drawn.next(s), xterm().cnorm) << "the terminal's cursor stayed where it was";
}

TEST(FrameWriter, ResizeRedrawsEverythingFromAClearScreen) {
    Screen s = inputBox();
    Drawn drawn(s);
    drawn.writer.resize(40, 120);
    std::string out = drawn.next(s);
    // rfind from position 0 asks whether the output starts with this. The colours are reset before
    // the clear, since erasing fills with the current background and the cells outside the 80 x 25
    // picture must keep the terminal's own.
    EXPECT_EQ(out.rfind(xterm().sgr0 + xterm().op + "\x1b[1;40r" + xterm().clear, 0), 0u);
    Vt vt(40, 120, true);
    vt.feed(out);
    expectShows(vt, s, xterm(), makeGlyphTable(false), "after a resize");
    for (int r = 0; r < 40; ++r)
        for (int c = (r < kRows ? kCols : 0); c < 120; ++c)
            ASSERT_EQ(vt.at(r, c).bg, -1) << "beyond the program's screen, " << r << "," << c;
}

TEST(FrameWriter, FirstFrameClearsInTheCommonestBackground) {
    Screen s;
    s.clear(7, 1);
    s.fill(0, 0, 2, 80, ' ', 7, 0);
    s.write(3, 0, "hello", 0, 1);
    FrameWriter writer(xterm(), makeGlyphTable(false));
    std::string out;
    writer.frame(s, out);
    // Only the two black rows and the text remain to be drawn.
    EXPECT_EQ(out, xterm().sgr0 + xterm().op + "\x1b[44m\x1b[1;25r" + xterm().clear + xterm().civis +
                       "\x1b[40m\x1b[80X\n\x1b[80X\n\n\x1b[30m\x1b[44mhello");
}

TEST(FrameWriter, LongRunsOfBlanksAreErased) {
    Screen s;
    s.clear(7, 1);
    Drawn drawn(s);
    s.fill(4, 0, 1, 80, ' ', 7, 4);
    // The PC's colour 4 is red, the terminal's 41. The cursor stays at column 0 after the erase,
    // which is why the next frame first moves 10 to the right. There three blanks take three
    // bytes, \x1b[3X four.
    EXPECT_EQ(drawn.next(s), "\n\n\n\n\x1b[41m\x1b[80X");
    s.fill(4, 10, 1, 3, ' ', 7, 1);
    EXPECT_EQ(drawn.next(s), "\x1b[10C\x1b[44m   ") << "three blanks are cheaper written";
}

TEST(FrameWriter, BottomRightCellNeverScrolls) {
    // Without xenl, writing the last column moves on at once, which in the bottom right cell would
    // scroll the screen. Each copy below takes one more way around that from the writer.
    TerminalCaps plain = xterm();
    plain.xenl = false;
    TerminalCaps noMargins = plain;
    noMargins.rmam = noMargins.smam = "";
    TerminalCaps noInsert = noMargins;
    noInsert.ich1 = noInsert.ich = "";
    // With insert, Z is written at column 78, the cursor steps back, an inserted blank pushes Z to
    // column 79, and Y is written again at 78. With no way left the cell is not drawn, and an
    // empty tail matches any output.
    struct { const char* name; const TerminalCaps& caps; bool xenl; const char* tail; } const table[] = {
        {"xenl", xterm(), true, "Z"},
        {"margins switched off", plain, false, "\x1b[?7lZ\x1b[?7h"},
        {"insert", noMargins, false, "Z\b\x1b[1@Y"},
        {"neither", noInsert, false, ""},
    };
    for (const auto& row : table) {
        Screen s;
        s.clear(7, 0);
        s.put(24, 78, 'Y', 7, 0);
        Drawn drawn(s, row.caps);
        s.put(24, 79, 'Z', 7, 0);
        std::string out = drawn.next(s);
        ASSERT_GE(out.size(), strlen(row.tail));
        EXPECT_EQ(out.substr(out.size() - strlen(row.tail)), row.tail) << row.name;
        Vt vt(kRows, kCols, row.xenl);
        std::string all;
        // What `drawn` sent is only a change to an earlier picture; the empty model needs a whole
        // one, from a writer that has drawn nothing yet.
        FrameWriter fresh(row.caps, makeGlyphTable(false));
        fresh.frame(s, all);
        vt.feed(all);
        EXPECT_FALSE(vt.scrolled()) << row.name;
        if (row.tail[0] != '\0') {
            EXPECT_EQ(vt.glyph(24, 79), "Z") << row.name;
            // After writing there the cursor is placed absolutely.
            s.setCursor(0, 1);
            // The move comes before cnorm, so the cursor appears already in its place.
            EXPECT_EQ(drawn.next(s), "\x1b[1;2H" + row.caps.cnorm) << row.name;
        }
    }
}

TEST(FrameWriter, GlyphsAreUtf8OrAsciiButNeverControlBytes) {
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    // Copied because the next setlocale call may overwrite the string it returned.
    std::string saved = before != nullptr ? before : "C";
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    // Built while the UTF-8 locale is in force; the old locale is put back before the table is
    // read.
    GlyphTable unicode = makeGlyphTable(true);
    std::setlocale(LC_CTYPE, saved.c_str());
    GlyphTable ascii = makeGlyphTable(false);
    EXPECT_EQ(unicode[0xC4].text(), "\u2500");
    EXPECT_EQ(unicode[0x01].text(), "\u263A");
    EXPECT_EQ(ascii[0xC4].text(), "-");
    EXPECT_EQ(ascii['7'].text(), "7");
    for (const GlyphTable* table : {&unicode, &ascii}) {
        for (int b = 0; b < 256; ++b) {
            for (char c : (*table)[b].text()) {
                // A plain char may be signed, which would make the bytes of a UTF-8 sequence
                // negative and fail the comparison with 0x20.
                auto u = static_cast<unsigned char>(c);
                EXPECT_TRUE(u >= 0x20 && u != 0x7F) << "byte " << b;
            }
        }
    }
}

// The menu bar of a monochrome terminal: "Info" with its I marked.
TEST(FrameWriter, MonochromeMarksAccessLettersAsTheTerminalCan) {
    struct Case {
        const char* name;
        TerminalCaps caps;
        std::string bytes;
    };
    TerminalCaps vt100 = capsOf("vt100");
    TerminalCaps noUnderline = vt100;
    noUnderline.smul.clear();
    TerminalCaps colourless = xterm();
    colourless.colours = coloursToUse(colourless.colours, "1");
    const Case cases[] = {
        // Reverse for the grey bar, underline for the I alone, then off
        // together and reverse again for the rest.
        {"vt100", vt100, "\x1b[1;2H\x1b[7m\x1b[4mI\x1b[m\x0f\x1b[7mnfo"},
        {"vt100 without underline", noUnderline, "\x1b[1;2H\x1b[7m\x1b[1mI\x1b[m\x0f\x1b[7mnfo"},
        {"xterm with NO_COLOR", colourless, "\x1b[1d \x1b[7m\x1b[4mI\x1b(B\x1b[m\x1b[7mnfo"},
    };
    for (const Case& c : cases) {
        Drawn drawn(Screen{}, c.caps);
        Screen s;
        s.write(0, 1, "Info", 0, 7);
        s.put(0, 1, 'I', 4, 7);
        s.at(0, 1).access = 1;
        EXPECT_EQ(drawn.next(s), c.bytes) << c.name;
    }
    // Colour shows the access letter by itself: the mark adds nothing.
    Screen plain, marked;
    plain.put(0, 1, 'I', 4, 7);
    marked.put(0, 1, 'I', 4, 7);
    marked.at(0, 1).access = 1;
    Drawn a(Screen{}), b(Screen{});
    // Equal bytes from two writers with the same history show that the mark changes nothing in
    // colour.
    EXPECT_EQ(a.next(plain), b.next(marked));
}

// Random frames, replayed on the emulator, on terminals of every kind:
// every change sent at once, or changes left unsent for a few frames while
// the pages written and shown change.
TEST(FrameWriter, RandomFramesShowExactlyTheScreen) {
    TerminalCaps mono = capsOf("vt100");
    TerminalCaps monoNoUnderline = mono;
    monoNoUnderline.smul.clear();
    TerminalCaps noXenl = xterm();
    noXenl.xenl = false;
    struct { const char* name; TerminalCaps caps; bool xenl; int rows, cols; } const terminals[] = {
        {"xterm-256color", xterm(), true, kRows, kCols},
        {"xterm-256color, larger", xterm(), true, 30, 100},
        {"screen", capsOf("screen"), true, kRows, kCols},
        {"vt100", mono, true, kRows, kCols},
        {"vt100 without underline", monoNoUnderline, true, kRows, kCols},
        {"xterm without xenl", noXenl, false, kRows, kCols},
    };
    struct { const char* name; bool shuffled; } const runs[] = {
        {"every frame sent", false},
        {"frames skipped, pages flipped", true},
    };
    const GlyphTable glyphs = makeGlyphTable(false);
    for (const auto& terminal : terminals) {
        for (const auto& run : runs) {
            // The fixed seed, set anew for each run, makes a failure come back at the same frame.
            std::mt19937 random(7);
            auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
            FrameWriter writer(terminal.caps, glyphs);
            // The writer and the model must agree on the size, or moves and the scroll region
            // would not fit.
            writer.resize(terminal.rows, terminal.cols);
            Vt vt(terminal.rows, terminal.cols, terminal.xenl);
            Screen s;
            s.clear(7, 0);
            const std::string context = std::string(terminal.name) + ", " + run.name + ", frame ";
            for (int frame = 0; frame < 300; ++frame) {
                // Edits go to the active page and the frame shows the visible one, so changes can
                // pile up unseen until a flip brings them out together.
                if (run.shuffled && pick(10) == 0) s.setActivePage(pick(toolkit::kPages));
                if (run.shuffled && pick(10) == 0) s.setVisiblePage(pick(toolkit::kPages));
                for (int edits = pick(4); edits >= 0; --edits) {
                    // One to four edits a frame. A rectangle may reach past the screen, such as 60
                    // columns from column 70, so fill has to cope with that. Extra blanks among
                    // the characters give the erasing of runs something to do.
                    int row = pick(kRows), col = pick(kCols);
                    uint8_t fg = static_cast<uint8_t>(pick(16)), bg = static_cast<uint8_t>(pick(16));
                    uint8_t ch = pick(3) == 0 ? ' ' : static_cast<uint8_t>(pick(256));
                    if (pick(2) == 0) s.fill(row, col, 1 + pick(3), 1 + pick(kCols), ch, fg, bg);
                    else s.put(row, col, ch, fg, bg);
                    if (pick(4) == 0) s.at(row, col).access = 1;  // an access letter, or a blank so marked
                }
                // One frame in three hides the cursor, one in three shows it at a new place, and
                // the rest leave it alone.
                if (pick(3) == 0) s.hideCursor();
                else if (pick(2) == 0) s.setCursor(pick(kRows), pick(kCols));
                if (run.shuffled && pick(5) == 0) continue;  // no frame: it goes out with the next
                std::string out;
                writer.frame(s, out);
                // One model takes all frames of a run, so a wrong belief of the writer about
                // colours or cursor shows up in later frames too.
                vt.feed(out);
                expectShows(vt, s, terminal.caps, glyphs, context + std::to_string(frame));
                // Once the model and the screen differ, the frames after would mostly repeat the
                // same failure.
                if (testing::Test::HasFailure()) return;
            }
        }
    }
}

}  // namespace
}  // namespace terminal
