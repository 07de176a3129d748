/*
 * Tries the whole sentence first, then the size on one line, then the size in three pieces, and
 * trims only this last resort to the height and the corner.
 */
#include "terminal/enlarge_notice.h"

#include <array>
#include <string_view>

namespace terminal {

namespace {

// Fills lines with `words` greedily; a word longer than `cols` is cut.
// Returns whether every word fitted whole.
template <size_t N>
bool wrap(const std::array<std::string_view, N>& words, size_t cols, std::vector<std::string>& lines) {
    bool whole = true;
    for (std::string_view word : words) {
        if (word.size() > cols) {
            word = word.substr(0, cols);
            whole = false;
        }
        // The 1 is the joining space: at 14 columns "Please" and "enlarge" share a line, 6 + 1 +
        // 7.
        if (!lines.empty() && lines.back().size() + 1 + word.size() <= cols) {
            lines.back() += ' ';
            lines.back() += word;
        } else {
            lines.emplace_back(word);
        }
    }
    return whole;
}

bool fits(const std::vector<std::string>& lines, size_t rows, size_t cols) {
    // Using every row is fine only if the last line leaves its final column free.
    return lines.size() < rows || (lines.size() == rows && lines.back().size() < cols);
}

}  // namespace

std::vector<std::string> enlargeNotice(int rows, int cols) {
    if (rows < 1 || cols < 1) return {};
    const auto height = static_cast<size_t>(rows), width = static_cast<size_t>(cols);
    constexpr std::array<std::string_view, 6> kNotice = {"Please", "enlarge", "the", "terminal", "to", "80 x 25"};
    std::vector<std::string> lines;
    if (wrap(kNotice, width, lines) && fits(lines, height, width)) return lines;
    lines.clear();
    // Below 7 columns the size is cut, so its pieces are wrapped instead: 6 columns give "80 x"
    // and "25".
    if (!wrap(std::array<std::string_view, 1>{"80 x 25"}, width, lines)) {
        lines.clear();
        wrap(std::array<std::string_view, 3>{"80", "x", "25"}, width, lines);
    }
    if (lines.size() > height) lines.resize(height);
    if (lines.size() == height && lines.back().size() == width) {
        std::string& last = lines.back();
        // On 1 row of 4 columns "80 x" loses its x, then the trailing space, leaving "80".
        last.pop_back();
        while (!last.empty() && last.back() == ' ') last.pop_back();
    }
    return lines;
}

}  // namespace terminal
