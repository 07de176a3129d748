#include "terminal/frame_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <type_traits>

#include "core/text/cp437.h"
#include "core/text/utf8.h"

namespace terminal {

namespace {

static_assert(std::has_unique_object_representations_v<Cell>, "rows are compared as bytes");

// Longest run of one-step moves or rewritten cells worth building; a
// parameterised move is shorter by then.
constexpr size_t kLongestRun = 16;
// Fewer changed blanks than this are written, not erased.
constexpr int kShortestErase = 6;

Glyph encode(char32_t code) {
    Glyph glyph;
    glyph.size = static_cast<uint8_t>(core::encodeUtf8(code, glyph.bytes));
    return glyph;
}

std::string repeated(const std::string& step, int count) {
    if (step.empty() || step.size() * static_cast<size_t>(count) > kLongestRun) return {};
    std::string text;
    for (int i = 0; i < count; ++i) text += step;
    return text;
}

// Keeps the shorter of `best` and a non-empty `candidate`.
void consider(std::optional<std::string>& best, std::string candidate) {
    if (candidate.empty()) return;
    if (!best || candidate.size() < best->size()) best = std::move(candidate);
}

// Nothing beats two bytes by much: parameterised forms are not tried then.
bool worthTrying(const std::optional<std::string>& best) { return !best || best->size() > 2; }

// The first column from `col` on where the rows differ, or `end`.
int firstDifference(const Cell* a, const Cell* b, int col, int end) {
    while (col < end && a[col] == b[col]) ++col;
    return col;
}

// One past the last column before `end` where the rows differ, or 0.
int pastLastDifference(const Cell* a, const Cell* b, int end) {
    while (end > 0 && a[end - 1] == b[end - 1]) --end;
    return end;
}

}  // namespace

GlyphTable makeGlyphTable(bool unicode) {
    GlyphTable table;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        char32_t glyph = core::cp437::displayGlyph(byte, unicode);
        if (wcwidth(static_cast<wchar_t>(glyph)) != 1) glyph = static_cast<unsigned char>(core::cp437::asciiFallback(byte));
        table[b] = encode(glyph);
    }
    return table;
}

FrameWriter::FrameWriter(const TerminalCaps& caps, const GlyphTable& glyphs) : caps_(caps), glyphs_(glyphs) {
    colour_ = caps_.colours >= 8 && !caps_.setaf.empty() && !caps_.setab.empty();
    makeGlyphKeys();
    makeStyles();
    makeColourStrings();
    // Erasing paints the current background where the terminal says so; on
    // a monochrome terminal that is always the terminal's own.
    eraseBlanks_ = !caps_.ech.empty() && (caps_.bce || !colour_);
}

void FrameWriter::makeGlyphKeys() {
    for (int b = 0; b < 256; ++b) {
        const Glyph& g = glyphs_[b];
        blank_[b] = g.text() == " ";
        uint32_t bytes = 0;
        std::memcpy(&bytes, g.bytes, std::min<size_t>(g.size, sizeof bytes));
        glyphKeys_[b] = uint64_t{g.size} << 32 | bytes;
    }
}

// Attributes can only be used where they can be switched off. An access
// letter is underlined, or bold where the terminal cannot underline.
void FrameWriter::makeStyles() {
    const bool attributes = !caps_.sgr0.empty();
    for (int access = 0; access < 2; ++access) {
        for (int fg = 0; fg < 16; ++fg) {
            for (int bg = 0; bg < 16; ++bg) {
                TerminalStyle s = terminalStyle(static_cast<uint8_t>(fg), static_cast<uint8_t>(bg),
                                                colour_ ? caps_.colours : 0, access != 0);
                if (!colour_) s.fg = s.bg = -1;
                if (s.underline && caps_.smul.empty()) s.bold = true, s.underline = false;
                s.bold = s.bold && attributes && !caps_.bold.empty();
                s.reverse = s.reverse && attributes && !caps_.rev.empty();
                s.underline = s.underline && attributes;
                styles_[access * 256 + fg * 16 + bg] = s;
            }
        }
    }
}

void FrameWriter::makeColourStrings() {
    if (!colour_) return;
    for (int c = 0; c < std::min(16, caps_.colours); ++c) {
        setaf_[c] = TerminalCaps::format(caps_.setaf, c);
        setab_[c] = TerminalCaps::format(caps_.setab, c);
    }
}

void FrameWriter::resize(int lines, int cols) {
    lines_ = lines;
    cols_ = cols;
    shownValid_ = false;
    penKnown_ = false;
    cursorKnown_ = false;
    cursorShown_ = -1;
}

void FrameWriter::frame(const Screen& screen, std::string& out) {
    out_ = &out;
    const Page& page = screen.visible();
    if (!shownValid_) clearScreen(&page);
    const int row = screen.cursorRow(), col = screen.cursorCol();
    const bool cursor = screen.cursorVisible() && row >= 0 && row < std::min(kRows, lines_) && col >= 0 && col < kCols;
    if (!cursor && cursorShown_ != 0) {
        out += caps_.civis;
        cursorShown_ = 0;
    }
    for (int r = 0; r < std::min(kRows, lines_); ++r)
        if (std::memcmp(page[r].data(), shown_[r].data(), sizeof page[r]) != 0) drawRow(page, r);
    if (cursor) {
        moveTo(row, col);
        if (cursorShown_ != 1) {
            out += caps_.cnorm;
            cursorShown_ = 1;
        }
    }
    out_ = nullptr;
}

void FrameWriter::message(std::span<const std::string_view> text, std::string& out) {
    out_ = &out;
    clearScreen(nullptr);
    out += caps_.civis;
    cursorShown_ = 0;
    const int count = static_cast<int>(text.size());
    const int top = std::max(0, (lines_ - count) / 2);
    for (int i = 0; i < count && top + i < lines_; ++i) {
        int width = std::min(static_cast<int>(text[i].size()), cols_);
        if (top + i == lines_ - 1 && width == cols_) --width;  // the last cell would scroll
        moveTo(top + i, std::max(0, (cols_ - width) / 2));
        out.append(text[i].substr(0, static_cast<size_t>(width)));
        if ((col_ += width) >= cols_) cursorKnown_ = false;
    }
    shownValid_ = false;
    cursorKnown_ = false;
    out_ = nullptr;
}

void FrameWriter::clearScreen(const Page* page) {
    resetPen();
    *out_ += caps_.op;
    Cell blank = kUnknown;
    // Where erasing paints the current background and nothing lies beyond
    // the program's screen, clearing in the commonest background of the
    // page's blanks leaves those drawn.
    if (page != nullptr && caps_.bce && colour_ && !caps_.clear.empty() && lines_ == kRows && cols_ == kCols) {
        std::array<int, 16> count{};
        std::array<Cell, 16> sample{};
        for (const auto& row : *page) {
            for (const Cell& cell : row) {
                const TerminalStyle& s = style(cell);
                if (!isBlank(cell) || s.reverse) continue;
                ++count[s.bg];
                sample[s.bg] = cell;
            }
        }
        const auto commonest = std::max_element(count.begin(), count.end()) - count.begin();
        if (count[commonest] > 0) {
            blank = sample[commonest];
            setPen(style(blank), true);
        }
    }
    // The whole screen scrolls, should anything ever scroll.
    *out_ += TerminalCaps::format(caps_.csr, 0, lines_ - 1);
    *out_ += caps_.clear;
    cursorKnown_ = !caps_.clear.empty();  // clearing homes the cursor
    row_ = col_ = 0;
    for (auto& row : shown_) row.fill(blank);
    shownValid_ = true;
}

// The same glyph in the same colours, or a blank on the same background.
bool FrameWriter::looksSame(const Cell& cell, const Cell& shown) const {
    if (shown == kUnknown || glyphKeys_[cell.ch] != glyphKeys_[shown.ch]) return false;
    const TerminalStyle& a = style(cell);
    const TerminalStyle& b = style(shown);
    if (a.bg != b.bg || a.reverse != b.reverse) return false;
    return (isBlank(cell) && !a.reverse) || (a.fg == b.fg && a.bold == b.bold && a.underline == b.underline);
}

void FrameWriter::drawRow(const Page& page, int row) {
    // Nothing differs past `last`: no scan goes beyond it.
    const int last = pastLastDifference(page[row].data(), shown_[row].data(), std::min(kCols, cols_));
    for (int col = 0; (col = firstDifference(page[row].data(), shown_[row].data(), col, last)) < last; ++col) {
        const Cell& cell = page[row][col];
        if (looksSame(cell, shown_[row][col])) {
            shown_[row][col] = cell;  // so that the row compares equal next time
            continue;
        }
        if (eraseBlanks_ && last - col >= kShortestErase && isBlank(cell) && !style(cell).reverse) {
            int erased = eraseRun(page, row, col, last);
            if (erased > 0) {
                col += erased - 1;
                continue;
            }
        }
        drawCell(row, col, cell);
    }
}

int FrameWriter::eraseRun(const Page& page, int row, int col, int last) {
    const TerminalStyle& s = style(page[row][col]);
    const int cols = std::min(kCols, cols_);
    // Too few cells differ on the rest of the row for any run to be worth it.
    if (last - col < kShortestErase) return 0;
    int differing = 0;
    for (int at = col; differing < kShortestErase &&
                       (at = firstDifference(page[row].data(), shown_[row].data(), at, last)) < last;
         ++at)
        ++differing;
    if (differing < kShortestErase) return 0;
    int end = col, changed = 0;
    for (; end < cols; ++end) {
        const Cell& cell = page[row][end];
        if (!isBlank(cell) || style(cell).reverse || style(cell).bg != s.bg) break;
        if (cell != shown_[row][end] && !looksSame(cell, shown_[row][end])) ++changed;
    }
    if (changed < kShortestErase) return 0;
    const int count = end - col;
    const std::string& erase = formatted(kEch, count);
    // The cursor stays: the next cell written on this row needs a move.
    size_t past = end < cols ? formatted(kCuf, count).size() : 0;
    if (end < cols && past == 0) past = kLongestRun;
    if (static_cast<size_t>(changed) <= erase.size() + past) return 0;
    moveTo(row, col);
    setPen(s, true);
    *out_ += erase;
    std::copy(page[row].begin() + col, page[row].begin() + end, shown_[row].begin() + col);
    return count;
}

void FrameWriter::drawCell(int row, int col, const Cell& cell) {
    if (row == lines_ - 1 && col == cols_ - 1 && caps_.am && !caps_.xenl) {
        drawLastCell(row, col, cell);
        return;
    }
    moveTo(row, col);
    setPen(style(cell), isBlank(cell));
    put(cell);
    shown_[row][col] = cell;
}

// The bottom right cell of a terminal that wraps at once: written plainly
// it would scroll the screen up.
void FrameWriter::drawLastCell(int row, int col, const Cell& cell) {
    if (!caps_.rmam.empty() && !caps_.smam.empty()) {
        moveTo(row, col);
        setPen(style(cell), isBlank(cell));
        *out_ += caps_.rmam;
        put(cell);
        *out_ += caps_.smam;
    } else if (col > 0 && (!caps_.ich1.empty() || !caps_.ich.empty())) {
        // Write it one cell to the left, then insert the left neighbour
        // before it, which pushes it into place.
        const Cell before = shown_[row][col - 1];
        moveTo(row, col - 1);
        setPen(style(cell), isBlank(cell));
        put(cell);
        moveTo(row, col - 1);
        *out_ += caps_.ich1.empty() ? TerminalCaps::format(caps_.ich, 1) : caps_.ich1;
        setPen(style(before), isBlank(before));
        put(before);
    } else {
        return;  // cannot be drawn; left as it is
    }
    cursorKnown_ = false;
    shown_[row][col] = cell;
}

void FrameWriter::put(const Cell& cell) {
    out_->append(glyphs_[cell.ch].text());
    // In the last column the cursor waits to wrap, or has wrapped.
    if (++col_ >= cols_) cursorKnown_ = false;
}

void FrameWriter::changePen(const TerminalStyle& s, bool blank) {
    const bool text = !blank || s.reverse;
    const bool underline = s.underline && !blank;
    // Attributes go off only all together.
    if (!penKnown_ || (pen_.reverse && !s.reverse) || (text && pen_.bold && !s.bold) || (pen_.underline && !underline))
        resetPen();
    if (s.reverse && !pen_.reverse) {
        *out_ += caps_.rev;
        pen_.reverse = true;
    }
    if (underline && !pen_.underline) {
        *out_ += caps_.smul;
        pen_.underline = true;
    }
    if (text && s.bold && !pen_.bold) {
        *out_ += caps_.bold;
        pen_.bold = true;
    }
    if (text && s.fg != pen_.fg) {
        *out_ += setaf_[s.fg];
        pen_.fg = s.fg;
    }
    if (s.bg != pen_.bg) {
        *out_ += setab_[s.bg];
        pen_.bg = s.bg;
    }
}

void FrameWriter::resetPen() {
    *out_ += caps_.sgr0;
    pen_ = Pen{};
    penKnown_ = true;
}

const std::string& FrameWriter::formatted(Param which, int count) const {
    std::vector<std::optional<std::string>>& known = formatted_[which];
    const auto at = static_cast<size_t>(std::max(count, 0));
    if (at >= known.size()) known.resize(at + 1);
    if (!known[at]) {
        const std::string* caps[kParams] = {&caps_.cuu, &caps_.cud, &caps_.cub, &caps_.cuf,
                                            &caps_.vpa, &caps_.hpa, &caps_.ech};
        known[at] = TerminalCaps::format(*caps[which], static_cast<int>(at));
    }
    return *known[at];
}

void FrameWriter::moveCursor(int row, int col) {
    std::optional<std::string> best;
    if (cursorKnown_) {
        auto down = vertical(row_, row);
        auto across = horizontal(row, col_, col);
        if (down && across) best = *down + *across;
        if (!caps_.cr.empty() && col < col_ && worthTrying(best)) {
            auto fromStart = horizontal(row, 0, col);
            if (down && fromStart) consider(best, caps_.cr + *down + *fromStart);
        }
    }
    if (worthTrying(best)) consider(best, TerminalCaps::format(caps_.cup, row, col));
    if (!best) return;  // no way to move: the terminal cannot be driven
    *out_ += *best;
    row_ = row;
    col_ = col;
    cursorKnown_ = true;
}

std::optional<std::string> FrameWriter::vertical(int from, int to) const {
    if (from == to) return std::string();
    const int count = std::abs(to - from);
    std::optional<std::string> best;
    consider(best, repeated(to < from ? caps_.cuu1 : caps_.cud1, count));
    if (worthTrying(best)) {
        consider(best, formatted(to < from ? kCuu : kCud, count));
        consider(best, formatted(kVpa, to));
    }
    return best;
}

std::optional<std::string> FrameWriter::horizontal(int row, int from, int to) const {
    if (from == to) return std::string();
    const int count = std::abs(to - from);
    std::optional<std::string> best;
    if (to > from) {
        if (auto text = rewrite(row, from, to)) consider(best, *text);
        consider(best, repeated(caps_.cuf1, count));
    } else {
        consider(best, repeated(caps_.cub1, count));
    }
    if (worthTrying(best)) {
        consider(best, formatted(to < from ? kCub : kCuf, count));
        consider(best, formatted(kHpa, to));
    }
    return best;
}

// Moving right by writing again what the cells already show, in the
// current colours.
std::optional<std::string> FrameWriter::rewrite(int row, int from, int to) const {
    std::string text;
    for (int col = from; col < to; ++col) {
        const Cell& cell = shown_[row][col];
        if (cell == kUnknown || !penFits(style(cell), isBlank(cell))) return std::nullopt;
        text += glyphs_[cell.ch].text();
        if (text.size() > kLongestRun) return std::nullopt;
    }
    return text;
}

}  // namespace terminal
