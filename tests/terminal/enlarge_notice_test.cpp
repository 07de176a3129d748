#include "terminal/enlarge_notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace terminal {
namespace {

using Lines = std::vector<std::string>;

TEST(EnlargeNotice, WrappedAtWordsToTheTerminal) {
    struct Case {
        int rows, cols;
        Lines lines;
    };
    const std::string request = "Please enlarge the terminal to 80 x 24", key = "Ctrl+C quits without saving";
    const Case cases[] = {
        {23, 80, {request, "", key}},
        {25, 38, {request, "", key}},
        {25, 37, {"Please enlarge the terminal to", "80 x 24", "", key}},
        {5, 20, {"Please enlarge the", "terminal to 80 x 24", "", "Ctrl+C quits without", "saving"}},
        // No room for the blank row.
        {4, 20, {"Please enlarge the", "terminal to 80 x 24", "Ctrl+C quits without", "saving"}},
        {10, 10, {"Please", "enlarge", "the", "terminal", "to 80 x 24", "", "Ctrl+C", "quits", "without", "saving"}},
        // Too few rows for the sentences: the size and the key.
        {3, 20, {"80 x 24", "Ctrl+C quits"}},
        {6, 10, {"80 x 24", "Ctrl+C", "quits"}},
        {7, 9, {"80 x 24", "Ctrl+C", "quits"}},
        // Too few rows even for that, or a word wider than the terminal: the size alone.
        {2, 12, {"80 x 24"}},
        {1, 10, {"80 x 24"}},
        {10, 6, {"80 x", "24"}},
        {3, 5, {"80 x", "24"}},
        {1, 5, {"80 x"}},
        // Never the bottom right cell, where writing scrolls some terminals.
        {1, 4, {"80"}},
        {3, 1, {"8", "x", ""}},
        {1, 1, {""}},
        {0, 80, {}},
    };
    for (const Case& c : cases) {
        const Lines lines = enlargeNotice(c.rows, c.cols);
        EXPECT_EQ(lines, c.lines) << c.rows << " x " << c.cols;
        EXPECT_LE(lines.size(), static_cast<size_t>(std::max(c.rows, 0))) << c.rows << " x " << c.cols;
        for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<size_t>(c.cols));
    }
}

}  // namespace
}  // namespace terminal
