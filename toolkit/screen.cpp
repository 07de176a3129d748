/*
 * Draws characters and colours into the active page, while the visible page is chosen separately,
 * so one page can be drawn as the other shows. Clearing goes through fill and text through put,
 * and these two do the clipping.
 */
#include "toolkit/screen.h"

#include <algorithm>
#include <stdexcept>

namespace toolkit {

void Screen::setActivePage(int page) {
    if (page < 0 || page >= kPages) throw std::out_of_range("no such screen page");
    active_ = page;
}

void Screen::setVisiblePage(int page) {
    if (page < 0 || page >= kPages) throw std::out_of_range("no such screen page");
    visible_ = page;
}

void Screen::clear(uint8_t fg, uint8_t bg) { fill(0, 0, kRows, kCols, ' ', fg, bg); }

void Screen::put(int row, int col, uint8_t ch, uint8_t fg, uint8_t bg) {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
    at(row, col) = Cell{ch, fg, bg};
}

void Screen::write(int row, int col, std::string_view cp437, uint8_t fg, uint8_t bg) {
    // The column runs on even where put drops the cell: text from column -2 loses two characters
    // and the rest keep their places.
    for (char c : cp437) put(row, col++, static_cast<uint8_t>(c), fg, bg);
}

void Screen::fill(int row, int col, int height, int width, uint8_t ch, uint8_t fg, uint8_t bg) {
    // Column -3 with width 10 gives left 0 and right 7: seven cells.
    const int top = std::max(row, 0), bottom = std::min(row + height, kRows);
    const int left = std::max(col, 0), right = std::min(col + width, kCols);
    for (int r = top; r < bottom; ++r)
        fillCells(this->row(r) + left, right - left, Cell{ch, fg, bg});
}

std::string_view Screen::rowText(int row) const {
    // The returned view points into rowBuffer_, so the next call overwrites it.
    for (int c = 0; c < kCols; ++c) rowBuffer_[c] = static_cast<char>(pages_[active_][row][c].ch);
    return {rowBuffer_.data(), rowBuffer_.size()};
}

}  // namespace toolkit
