#pragma once
// Drawing into the screen's active page, clipped to a rectangle: cells,
// text, filled areas, line boxes and captions.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/label_text.h"
#include "toolkit/layout.h"
#include "toolkit/rect.h"
#include "toolkit/screen.h"

namespace toolkit {

struct Lines {
    uint8_t tl, tr, bl, br, h, v;
};
inline constexpr Lines kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
inline constexpr Lines kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

// What is picked out: the selected menu title and item, marked text.
inline constexpr uint8_t kHighlightFore = 7;
inline constexpr uint8_t kHighlightBack = 0;

// The lines of a border style, or nullptr for none.
const Lines* linesOf(LineStyle style);

class Canvas {
public:
    Canvas(Screen& screen, Rect clip) : screen_(screen), clip_(intersect(clip, {0, 0, kRows, kCols})) {}

    Rect clip() const { return clip_; }
    // The same screen, clipped further.
    Canvas within(const Rect& area) const { return Canvas(screen_, intersect(clip_, area)); }

    void put(int row, int col, uint8_t ch, uint8_t fg, uint8_t bg, bool access = false) {
        // The clip lies inside the screen.
        if (clip_.contains(row, col)) screen_.at(row, col) = Cell{ch, fg, bg, static_cast<uint8_t>(access)};
    }
    void text(int row, int col, std::string_view s, uint8_t fg, uint8_t bg) {
        if (row < clip_.top || row >= clip_.top + clip_.height) return;
        const int from = std::max(col, clip_.left);
        const int to = std::min(col + static_cast<int>(s.size()), clip_.left + clip_.width);
        if (from >= to) return;
        Cell* cells = screen_.row(row);
        for (int at = from; at < to; ++at) cells[at] = Cell{static_cast<uint8_t>(s[static_cast<size_t>(at - col)]), fg, bg};
    }
    // `s` from `col` on, then blanks up to `width` cells in all.
    void paddedText(int row, int col, int width, std::string_view s, uint8_t fg, uint8_t bg);
    // `count` cells of `row` from `col` on, all alike: a row filled at once.
    void run(int row, int col, int count, uint8_t ch, uint8_t fg, uint8_t bg) {
        if (row < clip_.top || row >= clip_.top + clip_.height) return;
        const int from = std::max(col, clip_.left);
        const int to = std::min(col + count, clip_.left + clip_.width);
        if (from < to) fillCells(screen_.row(row) + from, to - from, Cell{ch, fg, bg});
    }
    void fill(const Rect& r, uint8_t ch, uint8_t fg, uint8_t bg);
    void box(const Rect& r, const Lines& l, uint8_t fg, uint8_t bg);
    // A caption without its "&" marks from `col` on: the access letter in
    // red unless `plainAccess` (and marked in any case).
    void caption(int row, int col, const PlainCaption& caption, uint8_t fg, uint8_t bg, bool plainAccess);
    // Wrapped caption lines in `area`, aligned, and blanks on the rest of it.
    void captionLines(const Rect& area, const std::vector<CaptionLine>& lines, Align align, uint8_t fg, uint8_t bg);
    // Row `row` of `area`: one line of them with blanks around it; `access`:
    // the column of its access letter, or -1.
    void alignedText(int row, const Rect& area, std::string_view text, Align align, uint8_t fg, uint8_t bg,
                     int access = -1);

private:
    Screen& screen_;
    Rect clip_;
};

}  // namespace toolkit
