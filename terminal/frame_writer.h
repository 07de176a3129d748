#pragma once
// Turns Screen frames into the bytes that update a terminal. It keeps one
// record of what the terminal shows (every cell, the cursor, the colours
// and attributes), compares each frame's every cell with it and sends only
// the difference: changed cells, the shortest cursor moves, and colour
// changes only where the colour really changes. A frame that changes
// nothing produces nothing. Pure: it writes to a string, not to a terminal.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/screen.h"
#include "terminal/caps.h"
#include "terminal/colours.h"

namespace terminal {

// The toolkit seams this terminal serves.
using toolkit::Cell;
using toolkit::Page;
using toolkit::Screen;
using toolkit::kRows;
using toolkit::kCols;

// A code page 437 character as the terminal is sent it.
struct Glyph {
    char bytes[4] = {' '};
    uint8_t size = 1;
    std::string_view text() const { return {bytes, size}; }
};
using GlyphTable = std::array<Glyph, 256>;

// UTF-8 of each byte's glyph where `unicode` and the current locale shows
// the glyph one column wide; otherwise its ASCII look-alike.
GlyphTable makeGlyphTable(bool unicode);

class FrameWriter {
public:
    FrameWriter(const TerminalCaps& caps, const GlyphTable& glyphs);

    // The terminal's size. Forgets what it shows: the next frame clears it
    // and draws everything.
    void resize(int lines, int cols);

    // Appends what turns the terminal's picture into the screen's visible
    // page and cursor. The program's 80 x 25 cells sit at the top left.
    void frame(const Screen& screen, std::string& out);

    // Clears the terminal and shows `text`, one line each, in the middle,
    // without a cursor. The next frame redraws everything.
    void message(std::span<const std::string_view> text, std::string& out);

private:
    struct Pen {
        short fg = -1;  // -1: the terminal's own colour
        short bg = -1;
        bool bold = false;
        bool reverse = false;
        bool underline = false;
    };

    // The tables a frame is made with, worked out once from the capabilities.
    void makeGlyphKeys();
    void makeStyles();
    void makeColourStrings();

    const TerminalStyle& style(const Cell& cell) const {
        return styles_[(cell.access & 1) * 256 + (cell.fg & 15) * 16 + (cell.bg & 15)];
    }
    bool isBlank(const Cell& cell) const { return blank_[cell.ch]; }
    // Marks a cell whose content on the terminal is not known; no real cell
    // has these colours.
    static constexpr Cell kUnknown{0, 0xFF, 0xFF};
    // Whether the terminal, showing `shown`, already shows `cell`: the same
    // glyph in the same colours, or a blank on the same background.
    bool looksSame(const Cell& cell, const Cell& shown) const;
    bool penFits(const TerminalStyle& s, bool blank) const {
        if (!penKnown_ || pen_.bg != s.bg || pen_.reverse != s.reverse) return false;
        // An underline shows even under a blank; a blank shows nothing else
        // but the background.
        if (pen_.underline != (s.underline && !blank)) return false;
        if (blank && !s.reverse) return true;
        return pen_.fg == s.fg && pen_.bold == s.bold;
    }
    void setPen(const TerminalStyle& s, bool blank) {
        if (!penFits(s, blank)) changePen(s, blank);
    }
    void changePen(const TerminalStyle& s, bool blank);
    void resetPen();

    void drawRow(const Page& page, int row);
    void drawCell(int row, int col, const Cell& cell);
    void drawLastCell(int row, int col, const Cell& cell);
    // `last`: one past the row's last changed cell.
    int eraseRun(const Page& page, int row, int col, int last);
    void put(const Cell& cell);

    // The one-parameter strings that moves and erases are made of, each
    // count formatted once, when first needed: terminfo's formatter costs
    // far more than a look-up, and the first screen asks for hundreds.
    enum Param { kCuu, kCud, kCub, kCuf, kVpa, kHpa, kEch, kParams };
    const std::string& formatted(Param which, int count) const;

    void moveTo(int row, int col) {
        if (!cursorKnown_ || row != row_ || col != col_) moveCursor(row, col);
    }
    // The shortest of the ways the terminal has to move there.
    void moveCursor(int row, int col);
    std::optional<std::string> vertical(int from, int to) const;
    std::optional<std::string> horizontal(int row, int from, int to) const;
    std::optional<std::string> rewrite(int row, int from, int to) const;
    void clearScreen(const Page* page);

    TerminalCaps caps_;
    GlyphTable glyphs_;
    std::array<bool, 256> blank_{};
    // Equal for bytes whose glyphs are sent as the same bytes.
    std::array<uint64_t, 256> glyphKeys_{};
    // By access letter * 256 + PC fg * 16 + bg; colours -1 on a monochrome terminal.
    std::array<TerminalStyle, 512> styles_{};
    std::array<std::string, 16> setaf_, setab_;
    bool colour_ = false;
    bool eraseBlanks_ = false;  // runs of blanks may be erased with ech

    int lines_ = kRows;
    int cols_ = kCols;
    Page shown_{};  // what the terminal shows; kUnknown where it is not known
    bool shownValid_ = false;
    Pen pen_;
    bool penKnown_ = false;
    int row_ = 0;  // the terminal's cursor, when cursorKnown_
    int col_ = 0;
    bool cursorKnown_ = false;
    int cursorShown_ = -1;  // 0 hidden, 1 shown, -1 not known
    std::string* out_ = nullptr;  // the frame being built
    mutable std::array<std::vector<std::optional<std::string>>, kParams> formatted_;
};

}  // namespace terminal
