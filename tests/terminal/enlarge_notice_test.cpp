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
    const Case cases[] = {
        {24, 80, {"Please enlarge the terminal to 80 x 25"}},
        {25, 38, {"Please enlarge the terminal to 80 x 25"}},
        {25, 37, {"Please enlarge the terminal to", "80 x 25"}},
        {5, 20, {"Please enlarge the", "terminal to 80 x 25"}},
        {6, 10, {"Please", "enlarge", "the", "terminal", "to 80 x 25"}},
        // The size stays whole even where "to" would fit before part of it.
        {7, 9, {"Please", "enlarge", "the", "terminal", "to", "80 x 25"}},
        // Too few rows, or a word wider than the terminal: the size alone.
        {4, 10, {"80 x 25"}},
        {5, 10, {"80 x 25"}},
        {10, 7, {"80 x 25"}},
        {3, 5, {"80 x", "25"}},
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
