#pragma once
// Two pages of 80 x 25 character cells, as the PC text screen has them.
// Everything the program shows is drawn here first; the terminal backend
// copies the visible page to the real terminal.
#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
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
    // show its colour marks otherwise. Also keeps a cell one aligned word,
    // so filling runs stay cheap.
    uint8_t access = 0;
    // As the one word it is.
    bool operator==(const Cell& other) const {
        uint32_t a, b;
        std::memcpy(&a, this, sizeof a);
        std::memcpy(&b, &other, sizeof b);
        return a == b;
    }
};

using Page = std::array<std::array<Cell, kCols>, kRows>;

// Columns [from, to) of a row; empty when from >= to.
struct Span {
    uint8_t from = kCols;
    uint8_t to = 0;
    bool empty() const { return from >= to; }
};

class Screen {
public:
    int activePage() const { return active_; }
    int visiblePage() const { return visible_; }
    void setActivePage(int page);
    void setVisiblePage(int page);

    // Rows and columns from 0. Writes outside the screen are clipped.
    Cell& at(int row, int col) {
        touch(row, col, col + 1);
        return pages_[active_][row][col];
    }
    const Cell& at(int row, int col) const { return pages_[active_][row][col]; }
    const Page& page(int index) const { return pages_[index]; }
    const Page& visible() const { return pages_[visible_]; }

    void clear(uint8_t fg, uint8_t bg);
    void put(int row, int col, uint8_t ch, uint8_t fg, uint8_t bg);
    void write(int row, int col, std::string_view cp437, uint8_t fg, uint8_t bg);
    void fill(int row, int col, int height, int width, uint8_t ch, uint8_t fg, uint8_t bg);
    // The cells of a row to write; columns [from, to) count as written.
    Cell* rowToWrite(int row, int from, int to) {
        touch(row, from, to);
        return pages_[active_][row].data();
    }
    // `count` copies of `cell` from (row, col) on; the caller keeps them on the row.
    void fillRow(int row, int col, int count, Cell cell) {
        touch(row, col, col + count);
        fillCells(&pages_[active_][row][col], count, cell);
    }
    // `count` copies of `cell` from `at` on, two cells a store.
    static void fillCells(Cell* at, int count, Cell cell) {
        uint32_t word;
        static_assert(sizeof word == sizeof cell);
        std::memcpy(&word, &cell, sizeof word);
        const uint64_t pair = uint64_t{word} << 32 | word;
        unsigned char* out = reinterpret_cast<unsigned char*>(at);
        int i = 0;
        for (; i + 1 < count; i += 2) std::memcpy(out + 4 * i, &pair, sizeof pair);
        if (i < count) std::memcpy(out + 4 * i, &word, sizeof word);
    }

    // The hardware cursor: shown at (row, col) of the visible page, or hidden.
    void setCursor(int row, int col) { cursorRow_ = row; cursorCol_ = col; cursorVisible_ = true; }
    void hideCursor() { cursorVisible_ = false; }
    bool cursorVisible() const { return cursorVisible_; }
    int cursorRow() const { return cursorRow_; }
    int cursorCol() const { return cursorCol_; }

    // Row text of the active page as code page 437 bytes (for tests and tools).
    std::string_view rowText(int row) const;

    // Every write to a row stamps it with a number no other write has had,
    // so whoever copies rows elsewhere can tell which ones may have changed
    // since it looked: a row whose stamp is the same holds the same cells.
    // Rows never written have stamp 0 on both pages. `writes` is the
    // latest stamp of all.
    uint64_t rowStamp(int page, int row) const { return stamps_[page][row]; }
    uint64_t writes() const { return writes_; }

    // What was written since the screen was last shown: the rows of a page
    // (bit n for row n) and, for each, the columns. `shown` starts them
    // afresh; `shownAt` is the latest stamp then.
    static_assert(kRows <= 32, "a row is a bit of a word");
    uint32_t rowsWritten(int page) const { return rowsWritten_[page]; }
    Span written(int page, int row) const { return spans_[page][row]; }
    uint64_t shownAt() const { return shownAt_; }
    void shown();

private:
    void touch(int row, int from, int to) {
        stamps_[active_][row] = ++writes_;
        Span& span = spans_[active_][row];
        span.from = static_cast<uint8_t>(std::min<int>(span.from, from));
        span.to = static_cast<uint8_t>(std::max<int>(span.to, to));
        rowsWritten_[active_] |= uint32_t{1} << row;
    }

    std::array<Page, kPages> pages_{};
    int active_ = 0;
    int visible_ = 0;
    int cursorRow_ = 0;
    int cursorCol_ = 0;
    bool cursorVisible_ = false;
    std::array<std::array<uint64_t, kRows>, kPages> stamps_{};
    uint64_t writes_ = 0;
    std::array<std::array<Span, kRows>, kPages> spans_{};
    std::array<uint32_t, kPages> rowsWritten_{};
    uint64_t shownAt_ = 0;
    mutable std::array<char, kCols> rowBuffer_{};
};

}  // namespace toolkit
