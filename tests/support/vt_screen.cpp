/*
 * Turns the bytes a program sends into a grid of cells. feed() hands each byte to byte(), a state
 * machine whose state lives in members, so a sequence or a UTF-8 character may be split between
 * calls. Characters go to print(), single controls to control(), and sequences to escape() and
 * csi(), which move the cursor, change the pen or edit lines. The cells are reached through
 * screen(), which picks the main or the alternate lines; cursor, pen and scroll region are shared
 * by both. Positions count from 0 here but from 1 in the sequences.
 */
#include "support/vt_screen.h"

#include <algorithm>

#include "core/text/utf8.h"

namespace testing_support {

namespace {

// DEC special graphics for the line-drawing letters, as ncurses sends them
// between ESC ( 0 and ESC ( B.
char32_t lineGlyph(char32_t ch) {
    switch (ch) {
        case U'j': return U'\u2518';
        case U'k': return U'\u2510';
        case U'l': return U'\u250C';
        case U'm': return U'\u2514';
        case U'n': return U'\u253C';
        case U'q': return U'\u2500';
        case U't': return U'\u251C';
        case U'u': return U'\u2524';
        case U'v': return U'\u2534';
        case U'w': return U'\u252C';
        case U'x': return U'\u2502';
        case U'a': return U'\u2592';
        default: return ch;
    }
}

}  // namespace

VtScreen::VtScreen(int rows, int cols, bool xenl)
    : rows_(rows),
      cols_(cols),
      xenl_(xenl),
      mainLines_(rows, std::vector<Cell>(cols)),
      alternateLines_(rows, std::vector<Cell>(cols)),
      bottom_(rows - 1) {}

void VtScreen::feed(std::string_view bytes) {
    for (char c : bytes) byte(static_cast<unsigned char>(c));
}

std::string VtScreen::text() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) {
        for (const Cell& cell : screen()[r]) core::appendUtf8(out, cell.ch);
        if (r + 1 < rows_) out += '\n';
    }
    return out;
}

std::string VtScreen::glyph(int row, int col) const {
    std::string out;
    core::appendUtf8(out, at(row, col).ch);
    return out;
}

void VtScreen::byte(unsigned char b) {
    // The ESC itself is stored where the Escape state is entered, so sequence_ holds the sequence
    // from its start when unknown_ takes it.
    if (state_ != State::Ground) sequence_ += static_cast<char>(b);
    switch (state_) {
        case State::Ground:
            // Each continuation byte adds six bits: E2 94 80 starts as 2, becomes 0x94, then
            // 0x2500, which is printed as no bytes are left.
            if (utf8Left_ > 0 && core::isUtf8Continuation(b)) {
                utf8_ = (utf8_ << 6) | (b & 0x3F);
                if (--utf8Left_ == 0) print(utf8_);
                return;
            }
            // A byte that does not continue the character drops the unfinished one and is then
            // read on its own.
            utf8Left_ = 0;
            if (b < 0x20 || b == 0x7F) control(b);
            else if (b < 0x80) print(lineGraphics_ ? lineGlyph(b) : b);
            else if ((b & 0xE0) == 0xC0) utf8_ = b & 0x1F, utf8Left_ = 1;
            else if ((b & 0xF0) == 0xE0) utf8_ = b & 0x0F, utf8Left_ = 2;
            else if ((b & 0xF8) == 0xF0) utf8_ = b & 0x07, utf8Left_ = 3;
            return;
        case State::Escape:
            escape(b);
            return;
        case State::Designate:
            // Only the set designated by ESC ( changes the glyphs; for the other three the byte is
            // just consumed.
            if (designator_ == '(') lineGraphics_ = b == '0';
            state_ = State::Ground;
            return;
        case State::Csi:
            if (b >= 0x40 && b <= 0x7E) {
                state_ = State::Ground;
                csi(b);
            } else if (b == 0x1B) {
                // An ESC drops the unfinished sequence and starts a new one.
                sequence_ = "\x1b";
                state_ = State::Escape;
            } else if (b >= 0x20) {
                csiText_ += static_cast<char>(b);
            } else {
                // A control inside a sequence acts at once, and the sequence goes on after it.
                control(b);
            }
            return;
        case State::String:  // OSC, DCS, APC, PM: skipped up to BEL or ST
            if (b == 0x07) state_ = State::Ground;
            else if (b == 0x1B) state_ = State::StringEscape;
            return;
        case State::StringEscape:
            state_ = b == '\\' ? State::Ground : State::String;
            return;
    }
}

void VtScreen::control(unsigned char b) {
    switch (b) {
        case '\r': col_ = 0; wrapPending_ = false; break;
        case '\n': case 0x0B: case 0x0C: lineFeed(); break;
        case '\b':
            if (col_ > 0) --col_;
            wrapPending_ = false;
            break;
        // Tab stops are eight columns apart: from column 5 the cursor goes to 8, from 8 to 16, and
        // from 75 on an 80-column screen to 79, the last one.
        case '\t': col_ = std::min(cols_ - 1, (col_ / 8 + 1) * 8); wrapPending_ = false; break;
        case 0x0E: lineGraphics_ = true; break;   // SO
        case 0x0F: lineGraphics_ = false; break;  // SI
        case 0x1B:
            sequence_ = "\x1b";
            state_ = State::Escape;
            break;
        case 0x07: case 0x00: break;  // the bell, padding
        default: unknown_.push_back(std::string(1, static_cast<char>(b)));
    }
}

void VtScreen::escape(unsigned char b) {
    state_ = State::Ground;
    switch (b) {
        case '[': state_ = State::Csi; csiText_.clear(); break;
        case ']': case 'P': case '_': case '^': state_ = State::String; break;
        case '(': case ')': case '*': case '+': designator_ = static_cast<char>(b); state_ = State::Designate; break;
        case '7': savedRow_ = row_; savedCol_ = col_; break;
        case '8': moveTo(savedRow_, savedCol_); break;
        case 'D': lineFeed(); break;
        case 'E': col_ = 0; lineFeed(); break;
        case 'M': reverseLineFeed(); break;
        // A full reset also empties unknown() and sets scrolled() back to false.
        case 'c': *this = VtScreen(rows_, cols_, xenl_); break;
        case '=': case '>': case 'H': break;  // keypad modes, a tab stop: nothing shown
        default: unknown_.push_back(sequence_);
    }
}

int VtScreen::param(size_t i, int fallback) const {
    // A missing parameter is stored as -1, and 0 is treated alike, so ESC [ H and ESC [ 0;0 H both
    // go to the top left.
    return i < params_.size() && params_[i] > 0 ? params_[i] : fallback;
}

void VtScreen::csi(unsigned char final) {
    const char lead = csiText_.empty() ? 0 : csiText_[0];
    const bool priv = lead == '?' || lead == '>' || lead == '=' || lead == '<';
    const bool intermediate = csiText_.find_first_of(" !\"#$%&'*+,-./") != std::string::npos;
    params_.clear();
    // -1 marks a parameter left empty: "5;;7" gives 5, -1, 7. The cap below keeps a long run of
    // digits from overflowing the int.
    int value = -1;
    for (char c : csiText_) {
        if (c >= '0' && c <= '9') {
            value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 100000);
        } else if (c == ';') {
            params_.push_back(value);
            value = -1;
        }
    }
    // The last parameter has no semicolon after it. Pushing it even when empty means params_[0]
    // exists for every sequence.
    params_.push_back(value);
    if (intermediate) return;  // cursor style and the like: nothing shown
    if (priv) {
        if (lead == '?' && (final == 'h' || final == 'l'))
            for (int mode : params_) privateMode(mode, final == 'h');
        return;  // the rest are reports and key modes
    }
    const int n = param(0, 1);
    switch (final) {
        case 'A': moveTo(row_ - n, col_); break;
        case 'B': case 'e': moveTo(row_ + n, col_); break;
        case 'C': case 'a': moveTo(row_, col_ + n); break;
        case 'D': moveTo(row_, col_ - n); break;
        case 'E': moveTo(row_ + n, 0); break;
        case 'F': moveTo(row_ - n, 0); break;
        case 'G': case '`': moveTo(row_, n - 1); break;
        case 'd': moveTo(n - 1, col_); break;
        case 'H': case 'f': moveTo(param(0, 1) - 1, param(1, 1) - 1); break;
        case 'J': {
            // Read without param(), since 0 is a mode of its own here; only a missing value has to
            // be raised to 0.
            const int mode = std::max(params_[0], 0);
            if (mode == 0) {
                eraseCells(row_, col_, cols_);
                for (int r = row_ + 1; r < rows_; ++r) eraseCells(r, 0, cols_);
            } else if (mode == 1) {
                for (int r = 0; r < row_; ++r) eraseCells(r, 0, cols_);
                eraseCells(row_, 0, col_ + 1);
            } else {
                for (int r = 0; r < rows_; ++r) eraseCells(r, 0, cols_);
            }
            break;
        }
        case 'K': {
            const int mode = std::max(params_[0], 0);
            if (mode == 0) eraseCells(row_, col_, cols_);
            else if (mode == 1) eraseCells(row_, 0, col_ + 1);
            else eraseCells(row_, 0, cols_);
            break;
        }
        case 'X': eraseCells(row_, col_, std::min(cols_, col_ + n)); break;
        case '@': {
            auto& line = screen()[row_];
            // No more than the cells from the cursor to the margin: at column 78 of 80, k is at
            // most 2. Cells pushed past the margin are cut off by the resize.
            const int k = std::min(n, cols_ - col_);
            line.insert(line.begin() + col_, static_cast<size_t>(k), blank());
            line.resize(static_cast<size_t>(cols_));
            break;
        }
        case 'P': {
            auto& line = screen()[row_];
            // The limit keeps the erased range inside the line; blanks then fill it up again from
            // the right.
            const int k = std::min(n, cols_ - col_);
            line.erase(line.begin() + col_, line.begin() + col_ + k);
            line.resize(static_cast<size_t>(cols_), blank());
            break;
        }
        case 'L':
            // Only the rows from the cursor to the region's end move. With the cursor outside the
            // region no line moves, but the column is still reset.
            if (row_ >= top_ && row_ <= bottom_) scrollDown(row_, bottom_, n);
            col_ = 0;
            break;
        case 'M':
            if (row_ >= top_ && row_ <= bottom_) scrollUp(row_, bottom_, n);
            col_ = 0;
            break;
        case 'S': scrollUp(top_, bottom_, n); break;
        // With several parameters xterm takes this as mouse highlight tracking, not as scrolling.
        case 'T': if (params_.size() <= 1) scrollDown(top_, bottom_, n); break;
        case 'b':
            // The count is bounded by the number of cells on the screen, so a huge parameter
            // cannot keep the loop busy.
            for (int i = 0; i < n && i < rows_ * cols_; ++i) print(last_);
            break;
        case 'r': {
            // ESC [ 3;10 r makes rows 2 to 9 the region, and no parameters make it the whole
            // screen. A region of fewer than two rows or one past the screen is ignored, yet the
            // cursor still goes home.
            const int top = param(0, 1) - 1, bottom = param(1, rows_) - 1;
            if (top < bottom && bottom < rows_) top_ = top, bottom_ = bottom;
            moveTo(0, 0);
            break;
        }
        case 'h': case 'l':
            for (int p : params_)
                if (p == 4) insert_ = final == 'h';
            break;
        case 's': savedRow_ = row_; savedCol_ = col_; break;
        case 'u': moveTo(savedRow_, savedCol_); break;
        case 'm': sgr(); break;
        case 't': case 'n': case 'c': case 'g': break;  // window operations, reports, tab stops
        default: unknown_.push_back(sequence_);
    }
}

void VtScreen::privateMode(int mode, bool set) {
    switch (mode) {
        case 7: autoWrap_ = set; break;
        case 25: cursorVisible_ = set; break;
        case 1049:
            // Mode 1049 saves the cursor before switching and puts it back on return; 47 and 1047
            // only switch. The saved place is the one ESC 7 uses too.
            if (set) savedRow_ = row_, savedCol_ = col_;
            [[fallthrough]];
        case 47: case 1047:
            // Asking for the screen already shown changes nothing, so a repeated switch does not
            // wipe the alternate picture.
            if (set == alternate_) break;
            alternate_ = set;
            if (set) alternateLines_.assign(static_cast<size_t>(rows_), std::vector<Cell>(static_cast<size_t>(cols_)));
            if (!set && mode == 1049) moveTo(savedRow_, savedCol_);
            break;
        default: break;  // mouse reports, bracketed paste, cursor keys, blinking: nothing shown
    }
}

void VtScreen::sgr() {
    for (size_t i = 0; i < params_.size(); ++i) {
        // An empty parameter counts as 0, so ESC [ m resets the pen. Bright colours follow the
        // first eight: 90 to 97 become 8 to 15, so 97 gives 15.
        const int code = std::max(params_[i], 0);
        if (code == 0) pen_ = Cell{};
        else if (code == 1) pen_.bold = true;
        else if (code == 4) pen_.underline = true;
        else if (code == 7) pen_.reverse = true;
        else if (code >= 10 && code <= 12) continue;  // the font: the same glyphs here
        else if (code == 22) pen_.bold = false;
        else if (code == 24) pen_.underline = false;
        else if (code == 27) pen_.reverse = false;
        else if (code >= 30 && code <= 37) pen_.fg = code - 30;
        else if (code >= 40 && code <= 47) pen_.bg = code - 40;
        else if (code >= 90 && code <= 97) pen_.fg = code - 82;
        else if (code >= 100 && code <= 107) pen_.bg = code - 92;
        else if (code == 39) pen_.fg = -1;
        else if (code == 49) pen_.bg = -1;
        else if ((code == 38 || code == 48) && i + 2 < params_.size() && params_[i + 1] == 5) {
            (code == 38 ? pen_.fg : pen_.bg) = params_[i + 2];
            // Skips the 5 and the colour number; otherwise 38;5;1 would go on to turn bold on.
            i += 2;
        } else {
            unknown_.push_back(sequence_);
        }
    }
}

VtScreen::Cell VtScreen::blank() const {
    Cell cell;
    // The other fields keep their defaults, so under a default background an erased cell equals
    // Cell{}.
    cell.bg = pen_.bg;
    return cell;
}

void VtScreen::print(char32_t ch) {
    // The wrap put off at the last column happens only when another character comes: 80 characters
    // on an 80-column row leave the cursor there, and the 81st starts the next row.
    if (wrapPending_) {
        col_ = 0;
        lineFeed();
    }
    auto& line = screen()[row_];
    if (insert_) {
        line.insert(line.begin() + col_, blank());
        line.resize(static_cast<size_t>(cols_));
    }
    Cell cell = pen_;
    cell.ch = ch;
    line[col_] = cell;
    last_ = ch;
    // In the last column without automatic margins the cursor stays, and the next character
    // overwrites this one. Otherwise xenl_ decides whether the wrap waits or is done at once.
    if (col_ + 1 < cols_) ++col_;
    else if (!autoWrap_) return;
    else if (xenl_) wrapPending_ = true;
    else col_ = 0, lineFeed();
}

void VtScreen::lineFeed() {
    wrapPending_ = false;
    // Only the region's last row scrolls. Below the region the cursor moves down until the
    // screen's last row and stays there. The column is kept.
    if (row_ == bottom_) scrollUp(top_, bottom_, 1);
    else if (row_ + 1 < rows_) ++row_;
}

void VtScreen::reverseLineFeed() {
    wrapPending_ = false;
    // The mirror of lineFeed(): the region's first row scrolls, and above the region the cursor
    // stops at row 0.
    if (row_ == top_) scrollDown(top_, bottom_, 1);
    else if (row_ > 0) --row_;
}

void VtScreen::scrollUp(int top, int bottom, int n) {
    scrolled_ = true;
    n = std::min(n, bottom - top + 1);
    Lines& lines = screen();
    // Going down from the top reads each row before it is overwritten. For rows 2 to 9 and n = 3,
    // row 2 takes row 5, and rows 7 to 9 become blank.
    for (int r = top; r <= bottom; ++r)
        lines[r] = r + n <= bottom ? lines[r + n] : std::vector<Cell>(static_cast<size_t>(cols_), blank());
}

void VtScreen::scrollDown(int top, int bottom, int n) {
    scrolled_ = true;
    n = std::min(n, bottom - top + 1);
    Lines& lines = screen();
    // From the bottom up, because the other direction would copy rows that had already been
    // replaced.
    for (int r = bottom; r >= top; --r)
        lines[r] = r - n >= top ? lines[r - n] : std::vector<Cell>(static_cast<size_t>(cols_), blank());
}

void VtScreen::eraseCells(int row, int from, int to) {
    // The range runs up to but not including `to`, and an empty one erases nothing. The cursor and
    // a waiting wrap are left alone.
    from = std::clamp(from, 0, cols_);
    to = std::clamp(to, 0, cols_);
    for (int c = from; c < to; ++c) screen()[row][c] = blank();
}

void VtScreen::moveTo(int row, int col) {
    // A target out of range stops at the edge of the screen, not of the scroll region, so cursor
    // moves can leave the region. Any move also cancels a waiting wrap.
    row_ = std::clamp(row, 0, rows_ - 1);
    col_ = std::clamp(col, 0, cols_ - 1);
    wrapPending_ = false;
}

}  // namespace testing_support
