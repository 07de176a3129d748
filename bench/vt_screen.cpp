/*
 * Keeps the text of a terminal screen by interpreting the bytes a program writes to it. Each byte
 * goes through a state machine that survives between calls, so a sequence or a UTF-8 character may
 * be split across two reads. Finished characters go to print, finished sequences to escape or csi,
 * and these change the cells, the cursor, the scroll region and a few modes. Rows and columns
 * count from 0 here but from 1 in the sequences. Each row stays exactly cols_ cells wide, and the
 * cursor stays on the screen.
 */
#include "vt_screen.h"

#include <algorithm>

namespace bench {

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

// The lead byte tells the length and each further byte carries six bits: U+2500 becomes E2 94 80.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

VtScreen::VtScreen(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(rows, std::u32string(cols, U' ')), bottom_(rows - 1) {}

void VtScreen::feed(std::string_view bytes) {
    for (char c : bytes) byte(static_cast<unsigned char>(c));
}

std::string VtScreen::text() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) {
        for (char32_t c : cells_[r]) appendUtf8(out, c);
        if (r + 1 < rows_) out += '\n';
    }
    return out;
}

void VtScreen::byte(unsigned char b) {
    switch (state_) {
        case State::Ground:
            // Each continuation byte adds six bits, and the character is printed once the last has
            // come. E2 94 80 starts with 2, grows to 0x94 and ends as 0x2500.
            if (utf8Left_ > 0 && (b & 0xC0) == 0x80) {
                utf8_ = (utf8_ << 6) | (b & 0x3F);
                if (--utf8Left_ == 0) print(utf8_);
                return;
            }
            // Another byte in the middle of a character drops the unfinished one and is then
            // handled on its own. A continuation byte with nothing pending matches no branch below
            // and shows nothing.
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
            // Only the set chosen with "(" switches the line drawing. For the other designators
            // the letter is just consumed, so that it does not appear as text.
            if (designator_ == '(') lineGraphics_ = b == '0';
            state_ = State::Ground;
            return;
        case State::Csi:
            // A byte from 0x40 to 0x7E ends the sequence. An ESC abandons it and starts another,
            // and other control characters act at once while the sequence goes on.
            if (b >= 0x40 && b <= 0x7E) {
                csi(b);
                state_ = State::Ground;
            } else if (b == 0x1B) {
                state_ = State::Escape;
            } else if (b >= 0x20) {
                csiText_ += static_cast<char>(b);
            } else {
                control(b);
            }
            return;
        case State::String:  // OSC or DCS: skipped up to BEL or ST
            if (b == 0x07) state_ = State::Ground;
            else if (b == 0x1B) state_ = State::StringEscape;
            return;
        case State::StringEscape:
            // Only a backslash after the ESC ends the string; after another byte the skipping
            // continues.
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
        // Stops are every eight columns and the last column is the limit: on 80 columns, 3 goes to
        // 8, 8 to 16 and 77 to 79.
        case '\t': col_ = std::min(cols_ - 1, (col_ / 8 + 1) * 8); wrapPending_ = false; break;
        case 0x0E: lineGraphics_ = true; break;   // SO
        case 0x0F: lineGraphics_ = false; break;  // SI
        case 0x1B: state_ = State::Escape; break;
        default: break;  // BEL and the rest show nothing
    }
}

void VtScreen::escape(unsigned char b) {
    // Set first, so that a sequence complete after this byte needs nothing more; the cases that
    // expect further bytes choose their own state.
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
        case 'c':
            *this = VtScreen(rows_, cols_);
            break;
        default: break;  // keypad modes, tab stops: nothing to keep
    }
}

// A missing parameter is stored as -1, and both it and 0 give the fallback. "ESC [ ; 5 H"
// therefore moves to row 0, column 4.
int VtScreen::param(size_t i, int fallback) const {
    return i < params_.size() && params_[i] > 0 ? params_[i] : fallback;
}

void VtScreen::csi(unsigned char final) {
    const bool priv = !csiText_.empty() && (csiText_[0] == '?' || csiText_[0] == '>' || csiText_[0] == '=' ||
                                            csiText_[0] == '<');
    // An intermediate byte makes the final byte a different command: "CSI 2 SP @" scrolls
    // sideways, and without this test it would insert two blanks.
    const bool intermediate = csiText_.find_first_of(" !\"#$%&'*+,-./") != std::string::npos;
    params_.clear();
    int value = -1;
    for (char c : csiText_) {
        if (c >= '0' && c <= '9') {
            // The cap is applied at every digit, so a long run of digits cannot overflow the int.
            value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 100000);
        } else if (c == ';') {
            params_.push_back(value);
            value = -1;
        }
    }
    params_.push_back(value);
    if (intermediate) return;
    if (priv) {
        // The alternate screen starts blank.
        if ((final == 'h' || final == 'l') && (params_[0] == 1049 || params_[0] == 47 || params_[0] == 1047))
            for (auto& line : cells_) line.assign(cols_, U' ');
        return;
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
            const int mode = std::max(params_[0], 0);
            if (mode == 0) {
                eraseCells(row_, col_, cols_);
                for (int r = row_ + 1; r < rows_; ++r) eraseCells(r, 0, cols_);
            } else if (mode == 1) {
                for (int r = 0; r < row_; ++r) eraseCells(r, 0, cols_);
                // The cell under the cursor is erased too, hence the + 1, as the end given to
                // eraseCells is exclusive.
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
            auto& line = cells_[row_];
            const int k = std::min(n, cols_ - col_);
            // What is pushed past the right edge is lost: the resize cuts the row back to its
            // width.
            line.insert(static_cast<size_t>(col_), static_cast<size_t>(k), U' ');
            line.resize(cols_);
            break;
        }
        case 'P': {
            auto& line = cells_[row_];
            const int k = std::min(n, cols_ - col_);
            line.erase(static_cast<size_t>(col_), static_cast<size_t>(k));
            line.resize(cols_, U' ');
            break;
        }
        case 'L':
            // Lines are inserted by scrolling only the part of the region from the cursor down;
            // outside the region the rows stay as they are.
            if (row_ >= top_ && row_ <= bottom_) scrollDown(row_, bottom_, n);
            col_ = 0;
            break;
        case 'M':
            if (row_ >= top_ && row_ <= bottom_) scrollUp(row_, bottom_, n);
            col_ = 0;
            break;
        case 'S': scrollUp(top_, bottom_, n); break;
        // With more parameters the same final byte is xterm's mouse highlighting, which must not
        // scroll.
        case 'T': if (params_.size() <= 1) scrollDown(top_, bottom_, n); break;
        case 'b':
            // Bounded by the number of cells, 2000 on an 80 x 25 screen, so a huge count cannot
            // stall the parser.
            for (int i = 0; i < n && i < rows_ * cols_; ++i) print(last_);
            break;
        case 'r': {
            const int top = param(0, 1) - 1, bottom = param(1, rows_) - 1;
            // "ESC [ 2 ; 24 r" gives rows 1 to 23. A region of fewer than two rows or one reaching
            // below the screen leaves the old one in force, but the cursor goes home either way.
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
        default: break;  // colours (m), reports and window operations change no text
    }
}

void VtScreen::print(char32_t ch) {
    // A character in the last column leaves the cursor there, and only the next one wraps. So 80
    // characters fill a row of 80 without scrolling, and a CR after them returns to the start of
    // the same row.
    if (wrapPending_) {
        col_ = 0;
        lineFeed();
    }
    auto& line = cells_[row_];
    if (insert_) {
        line.insert(line.begin() + col_, U' ');
        line.resize(cols_);
    }
    line[col_] = ch;
    last_ = ch;
    if (col_ + 1 < cols_) ++col_;
    else wrapPending_ = true;
}

void VtScreen::lineFeed() {
    wrapPending_ = false;
    // Only the region's bottom row scrolls. Below the region the cursor moves down until the last
    // row of the screen and then stays. The column is kept.
    if (row_ == bottom_) scrollUp(top_, bottom_, 1);
    else if (row_ + 1 < rows_) ++row_;
}

void VtScreen::reverseLineFeed() {
    wrapPending_ = false;
    if (row_ == top_) scrollDown(top_, bottom_, 1);
    else if (row_ > 0) --row_;
}

void VtScreen::scrollUp(int top, int bottom, int n) {
    n = std::min(n, bottom - top + 1);
    // Going from the top down copies each row before it is overwritten. With rows 0 to 4 and n =
    // 2, rows 2 to 4 move to 0 to 2, and 3 and 4 become blank.
    for (int r = top; r <= bottom; ++r)
        cells_[r] = r + n <= bottom ? cells_[r + n] : std::u32string(cols_, U' ');
}

void VtScreen::scrollDown(int top, int bottom, int n) {
    n = std::min(n, bottom - top + 1);
    // Runs from the bottom up for the same reason, as here the source rows lie above their
    // targets.
    for (int r = bottom; r >= top; --r)
        cells_[r] = r - n >= top ? cells_[r - n] : std::u32string(cols_, U' ');
}

void VtScreen::eraseCells(int row, int from, int to) {
    from = std::clamp(from, 0, cols_);
    to = std::clamp(to, 0, cols_);
    for (int c = from; c < to; ++c) cells_[row][c] = U' ';
}

// Limits the cursor to the screen, not to the scroll region. A pending wrap is dropped, so the
// next character is printed exactly at the new place.
void VtScreen::moveTo(int row, int col) {
    row_ = std::clamp(row, 0, rows_ - 1);
    col_ = std::clamp(col, 0, cols_ - 1);
    wrapPending_ = false;
}

}  // namespace bench
