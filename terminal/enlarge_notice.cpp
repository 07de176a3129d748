#include "terminal/enlarge_notice.h"

#include <span>
#include <string_view>

namespace terminal {

namespace {

using Words = std::span<const std::string_view>;

constexpr std::string_view kRequest[] = {"Please", "enlarge", "the", "terminal", "to", "80 x 24"};
constexpr std::string_view kKey[] = {"Ctrl+C", "quits", "without", "saving"};
constexpr std::string_view kSize[] = {"80 x 24"};
constexpr std::string_view kKeyBriefly[] = {"Ctrl+C", "quits"};
constexpr std::string_view kSizeApart[] = {"80", "x", "24"};

// Appends `words` as new lines filled greedily; a word longer than `cols`
// is cut. Returns whether every word fitted whole.
bool wrap(Words words, size_t cols, std::vector<std::string>& lines) {
    bool whole = true, first = true;
    for (std::string_view word : words) {
        if (word.size() > cols) {
            word = word.substr(0, cols);
            whole = false;
        }
        if (!first && lines.back().size() + 1 + word.size() <= cols) {
            lines.back() += ' ';
            lines.back() += word;
        } else {
            lines.emplace_back(word);
        }
        first = false;
    }
    return whole;
}

bool fits(const std::vector<std::string>& lines, size_t rows, size_t cols) {
    // Using every row is fine only if the last line leaves its final column free.
    return lines.size() < rows || (lines.size() == rows && lines.back().size() < cols);
}

// Two paragraphs, a blank line between them where `apart`.
struct Layout {
    Words first, second;
    bool apart;
};

// The layout's lines; nothing when a word would be cut or they do not fit.
std::vector<std::string> laidOut(const Layout& layout, size_t rows, size_t cols) {
    std::vector<std::string> lines;
    bool whole = wrap(layout.first, cols, lines);
    if (layout.apart) lines.emplace_back();
    whole = wrap(layout.second, cols, lines) && whole;
    return whole && fits(lines, rows, cols) ? lines : std::vector<std::string>{};
}

}  // namespace

std::vector<std::string> enlargeNotice(int rows, int cols) {
    if (rows < 1 || cols < 1) return {};
    const auto height = static_cast<size_t>(rows), width = static_cast<size_t>(cols);
    // The fullest that fits.
    const Layout layouts[] = {{kRequest, kKey, true}, {kRequest, kKey, false}, {kSize, kKeyBriefly, false}};
    for (const Layout& layout : layouts)
        if (std::vector<std::string> lines = laidOut(layout, height, width); !lines.empty()) return lines;
    // The size alone, as much of it as fits.
    std::vector<std::string> lines;
    if (!wrap(kSize, width, lines)) {
        lines.clear();
        wrap(kSizeApart, width, lines);
    }
    if (lines.size() > height) lines.resize(height);
    if (lines.size() == height && lines.back().size() == width) {
        std::string& last = lines.back();
        last.pop_back();
        while (!last.empty() && last.back() == ' ') last.pop_back();
    }
    return lines;
}

}  // namespace terminal
