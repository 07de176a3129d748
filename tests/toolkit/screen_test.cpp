// The screen tells which columns of which rows were written since it was
// last shown; the terminal sends only those. A change outside what it tells
// would never reach the terminal.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "toolkit/canvas.h"
#include "toolkit/screen.h"

using namespace toolkit;

namespace {

// Every cell of `page` that differs from `before` lies in a row marked
// written, inside that row's span.
void expectChangesInsideSpans(const Screen& s, int page, const Page& before, const std::string& what) {
    // Cells are compared one by one instead of trusting the spans, so a write that leaves its
    // marks too narrow shows up at the exact cell. The check goes one way: a marked cell that kept
    // its value is accepted.
    for (int row = 0; row < kRows; ++row) {
        const Span span = s.written(page, row);
        // The shift binds tighter than the mask, so this picks bit `row` of the page's row mask.
        const bool marked = (s.rowsWritten(page) >> row & 1) != 0;
        for (int col = 0; col < kCols; ++col) {
            if (s.page(page)[row][col] == before[row][col]) continue;
            EXPECT_TRUE(marked && col >= span.from && col < span.to)
                << what << ": page " << page << ", cell " << row << "," << col << " changed outside the columns "
                << int{span.from} << " to " << int{span.to} << (marked ? "" : ", row not marked");
        }
    }
}

TEST(Screen, EveryWriteLiesInsideTheColumnsItMarks) {
    // Several cases reach past an edge on purpose. The eleven characters written at column 75 have
    // room for five, and the canvas text from column 8 in a clip of columns 10 to 14 leaves only
    // "cdefg". Through at() the cell is changed by the caller after the call returns, so the call
    // itself has to mark it.
    const struct {
        const char* what;
        std::function<void(Screen&)> write;
    } cases[] = {
        {"one cell", [](Screen& s) { s.put(3, 10, 'x', 1, 2); }},
        {"the last cell", [](Screen& s) { s.put(kRows - 1, kCols - 1, 'x', 1, 2); }},
        {"a cell through at()", [](Screen& s) { s.at(7, 0).ch = 'y'; }},
        {"text past the right edge", [](Screen& s) { s.write(5, 75, "overflowing", 4, 5); }},
        {"a fill clipped at two edges", [](Screen& s) { s.fill(22, 70, 5, 20, '#', 6, 1); }},
        {"a fill from left of the screen", [](Screen& s) { s.fill(1, -5, 2, 9, '#', 6, 1); }},
        {"the whole page", [](Screen& s) { s.clear(1, 4); }},
        {"canvas text clipped both sides",
         [](Screen& s) { Canvas(s, {4, 10, 2, 5}).text(4, 8, "abcdefghij", 2, 3); }},
        {"a canvas box", [](Screen& s) { Canvas(s, {0, 0, kRows, kCols}).box({2, 30, 4, 12}, kDouble, 2, 3); }},
        {"a canvas fill clipped", [](Screen& s) { Canvas(s, {9, 40, 3, 3}).fill({8, 38, 6, 10}, '+', 2, 3); }},
        {"page one while page zero shows",
         [](Screen& s) {
             s.setActivePage(1);
             s.write(12, 20, "other page", 2, 3);
         }},
    };
    for (const auto& c : cases) {
        // Both pages get known contents and page zero is made active again before shown() drops
        // the marks of this setup. The copy must come before the case's write, or there would be
        // nothing to compare with.
        Screen s;
        s.clear(7, 0);
        s.setActivePage(1);
        s.clear(7, 0);
        s.setActivePage(0);
        s.shown();
        const Screen before = s;
        c.write(s);
        // Both pages are checked, so a write to the active page that is marked on the other one
        // fails too.
        for (int page = 0; page < kPages; ++page) expectChangesInsideSpans(s, page, before.page(page), c.what);
    }
}

TEST(Screen, ShowingForgetsWhatWasWrittenOnBothPages) {
    Screen s;
    EXPECT_EQ(s.rowsWritten(0), 0u) << "a new screen";
    s.write(2, 5, "abc", 1, 2);
    s.setActivePage(1);
    s.put(24, 79, 'z', 1, 2);
    EXPECT_EQ(s.rowsWritten(0), uint32_t{1} << 2);
    EXPECT_EQ(s.rowsWritten(1), uint32_t{1} << 24);
    // A span is half open: three characters from column 5 give 5 to 8.
    EXPECT_EQ(s.written(0, 2).from, 5);
    EXPECT_EQ(s.written(0, 2).to, 8);
    s.shown();
    EXPECT_EQ(s.shownAt(), s.writes());
    for (int page = 0; page < kPages; ++page) {
        EXPECT_EQ(s.rowsWritten(page), 0u) << "page " << page;
        for (int row = 0; row < kRows; ++row) EXPECT_TRUE(s.written(page, row).empty()) << page << "," << row;
    }
    // This row was last written at column 79, so a span kept across shown() would still reach 80.
    s.put(24, 3, 'q', 1, 2);
    EXPECT_EQ(s.written(1, 24).from, 3) << "a span starts afresh";
    EXPECT_EQ(s.written(1, 24).to, 4);
}

}  // namespace
