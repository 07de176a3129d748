#include "toolkit/canvas.h"

#include <algorithm>

namespace toolkit {

const Lines* linesOf(LineStyle style) {
    switch (style) {
        case LineStyle::Single: return &kSingle;
        case LineStyle::Double: return &kDouble;
        // Any style without lines ends here, so callers must test the result before using it.
        default: return nullptr;
    }
}

void Canvas::fill(const Rect& r, uint8_t ch, uint8_t fg, uint8_t bg) {
    for (int row = r.top; row < r.top + r.height; ++row) run(row, r.left, r.width, ch, fg, bg);
}

void Canvas::paddedText(int row, int col, int width, std::string_view s, uint8_t fg, uint8_t bg) {
    if (row < clip_.top || row >= clip_.top + clip_.height) return;
    const int from = std::max(col, clip_.left);
    const int to = std::min(col + width, clip_.left + clip_.width);
    if (from >= to) return;
    const int textEnd = std::clamp(col + static_cast<int>(s.size()), from, to);
    Cell* cells = screen_.row(row);
    for (int at = from; at < textEnd; ++at) cells[at] = Cell{static_cast<uint8_t>(s[static_cast<size_t>(at - col)]), fg, bg};
    fillCells(cells + textEnd, to - textEnd, Cell{' ', fg, bg});
}

void Canvas::box(const Rect& r, const Lines& l, uint8_t fg, uint8_t bg) {
    if (r.height < 1 || r.width < 1) return;
    const int bottom = r.top + r.height - 1, right = r.left + r.width - 1;
    run(r.top, r.left + 1, r.width - 2, l.h, fg, bg);
    run(bottom, r.left + 1, r.width - 2, l.h, fg, bg);
    const int first = std::max(r.top + 1, clip_.top), last = std::min(bottom, clip_.top + clip_.height);
    const bool leftShows = r.left >= clip_.left && r.left < clip_.left + clip_.width;
    const bool rightShows = right >= clip_.left && right < clip_.left + clip_.width;
    for (int row = first; row < last; ++row) {
        Cell* cells = screen_.row(row);
        if (leftShows) cells[r.left] = Cell{l.v, fg, bg};
        if (rightShows) cells[right] = Cell{l.v, fg, bg};
    }
    put(r.top, r.left, l.tl, fg, bg);
    put(r.top, right, l.tr, fg, bg);
    put(bottom, r.left, l.bl, fg, bg);
    put(bottom, right, l.br, fg, bg);
}

void Canvas::caption(int row, int col, const PlainCaption& caption, uint8_t fg, uint8_t bg, bool plainAccess) {
    const int len = static_cast<int>(caption.text.size());
    for (int i = 0; i < len; ++i) {
        // Positions count from 0, so a negative accessPos matches no letter.
        const bool access = i == caption.accessPos;
        put(row, col + i, static_cast<uint8_t>(caption.text[static_cast<size_t>(i)]), access && !plainAccess ? 4 : fg,
            bg, access);
    }
}

void Canvas::captionLines(const Rect& area, const std::vector<CaptionLine>& lines, Align align, uint8_t fg,
                          uint8_t bg) {
    const auto count = static_cast<int>(lines.size());
    for (int i = 0; i < area.height; ++i) {
        if (i < count) alignedText(area.top + i, area, lines[static_cast<size_t>(i)].text, align, fg, bg,
                                   lines[static_cast<size_t>(i)].accessPos);
        else run(area.top + i, area.left, area.width, ' ', fg, bg);
    }
}

void Canvas::alignedText(int row, const Rect& area, std::string_view s, Align align, uint8_t fg, uint8_t bg,
                         int access) {
    const int len = static_cast<int>(s.size());
    int col = area.left;
    if (align == Align::Right) col = area.left + area.width - len;
    else if (align == Align::Center) col = area.left + (area.width - len) / 2;
    run(row, area.left, col - area.left, ' ', fg, bg);
    paddedText(row, col, area.left + area.width - col, s, fg, bg);
    // Marked for terminals without colour; a colour screen shows labels' access letters plainly.
    if (access >= 0) put(row, col + access, static_cast<uint8_t>(s[static_cast<size_t>(access)]), fg, bg, true);
}

}  // namespace toolkit
