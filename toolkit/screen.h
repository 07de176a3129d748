#pragma once
// Two pages of 80 x 25 character cells, as the PC text screen has them.
// Everything the program shows is drawn here first; the terminal backend
// copies the visible page to the real terminal.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace toolkit {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kPages = 2;

struct Cell {
    uint8_t ch = ' ';  // code page 437 byte
    uint8_t fg = 7;    // 0..15
    uint8_t bg = 0;    // 0..15
    // 1 on the access letter of a caption, which a terminal that cannot
    // show its colour marks otherwise.
    uint8_t access = 0;
    bool operator==(const Cell&) const = default;
};

using Page = std::array<std::array<Cell, kCols>, kRows>;

// `count` copies of `cell` from `at` on: a run of a row filled at once,
// four cells a step.
inline void fillCells(Cell* at, int count, Cell cell) {
    uint32_t word;
    static_assert(sizeof word == sizeof cell);
    std::memcpy(&word, &cell, sizeof word);
    const uint64_t pair = word * 0x100000001u;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        std::memcpy(static_cast<void*>(at + i), &pair, sizeof pair);
        std::memcpy(static_cast<void*>(at + i + 2), &pair, sizeof pair);
    }
    for (; i < count; ++i) at[i] = cell;
}

class Screen {
public:
    int activePage() const { return active_; }
    int visiblePage() const { return visible_; }
    void setActivePage(int page);
    void setVisiblePage(int page);

    // Rows and columns from 0.
    Cell& at(int row, int col) { return pages_[active_][row][col]; }
    const Cell& at(int row, int col) const { return pages_[active_][row][col]; }
    const Page& page(int index) const { return pages_[index]; }
    const Page& visible() const { return pages_[visible_]; }

    // Writes outside the screen are clipped.
    void clear(uint8_t fg, uint8_t bg);
    void put(int row, int col, uint8_t ch, uint8_t fg, uint8_t bg);
    void write(int row, int col, std::string_view cp437, uint8_t fg, uint8_t bg);
    void fill(int row, int col, int height, int width, uint8_t ch, uint8_t fg, uint8_t bg);
    // The cells of a row of the active page, to write in place.
    Cell* row(int row) { return pages_[active_][row].data(); }

    // The hardware cursor: shown at (row, col) of the visible page, or hidden.
    void setCursor(int row, int col) { cursorRow_ = row; cursorCol_ = col; cursorVisible_ = true; }
    void hideCursor() { cursorVisible_ = false; }
    bool cursorVisible() const { return cursorVisible_; }
    int cursorRow() const { return cursorRow_; }
    int cursorCol() const { return cursorCol_; }

    // Row text of the active page as code page 437 bytes (for tests and tools).
    std::string_view rowText(int row) const;

private:
    std::array<Page, kPages> pages_{};
    int active_ = 0;
    int visible_ = 0;
    int cursorRow_ = 0;
    int cursorCol_ = 0;
    bool cursorVisible_ = false;
    mutable std::array<char, kCols> rowBuffer_{};
};

}  // namespace toolkit
