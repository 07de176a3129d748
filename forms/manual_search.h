#pragma once
// Searching the manual as the viewer shows it: code page 437 cells, tabs
// as blanks. A match is every place where the text's cells follow on one
// line (matches may overlap: "aa" is found twice in "aaa"). Smart case: the
// search ignores case unless its text holds an upper-case letter.
//
// The matches are counted once, in one pass through the manual, and kept
// as a count for every stretch of lines; finding the next or the previous
// one reads the stretch around it, so memory stays small and a step costs
// the same wherever the matches lie.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/text_lines.h"
#include "toolkit/text_marks.h"

namespace forms {

// A cell of the manual: its line and its screen column.
struct TextPlace {
    size_t line = 0;
    size_t column = 0;
    auto operator<=>(const TextPlace&) const = default;
};

// The text to find, folded to lower case where the search ignores case.
// It is looked for by the two-way algorithm, in time linear in the cells
// read whatever the text (a long run of one letter in a manual of them
// costs no more than a word). It moves on by Horspool's rule too (by the
// cell under its last one) where that goes further; where nothing of it
// is known to match and that rule moves it only a little, it goes on to
// the next cell that can end a match, found by memchr.
class Needle {
public:
    explicit Needle(std::string_view text);

    bool empty() const { return folded_.empty(); }
    size_t size() const { return folded_.size(); }
    bool ignoresCase() const { return ignoreCase_; }
    // The first match in `cells` that starts at or after `from`, or npos.
    size_t find(std::string_view cells, size_t from = 0) const;
    // Calls `found(start)` for every match in `cells`, in order, until it
    // returns false.
    template <class F>
    void forEach(std::string_view cells, F&& found) const;

private:
    uint8_t fold(char c) const { return fold_[static_cast<uint8_t>(c)]; }
    uint8_t cellAt(size_t i) const { return static_cast<uint8_t>(folded_[i]); }
    // The first of the needle's cells from its split on (and from `known`
    // on) that differs from the cells at `y`, or its size when none does.
    size_t mismatchFromSplit(const uint8_t* y, size_t known) const {
        size_t i = std::max(split_, known);
        while (i < folded_.size() && cellAt(i) == fold_[y[i]]) ++i;
        return i;
    }
    // Whether the needle's cells before its split, back to `known`, match
    // the cells at `y`.
    bool matchesBeforeSplit(const uint8_t* y, size_t known) const {
        size_t j = split_;
        while (j > known && cellAt(j - 1) == fold_[y[j - 1]]) --j;
        return j <= known;
    }
    // The first place at or after `end` of the `n` cells at `y` where a
    // cell that can end a match stands (one of `lastCells_`), or `n`.
    // `nextLast` keeps where each of them was found last (kUnknown before
    // the first look), so each is looked for once between two of its places.
    static constexpr size_t kUnknown = SIZE_MAX;
    size_t nextEnd(const uint8_t* y, size_t n, size_t end, size_t* nextLast) const;

    std::string folded_;
    bool ignoreCase_;
    uint8_t fold_[256];
    // The critical factorisation: the needle is compared from `split_` to
    // its end first, then back from `split_` - 1; a match moves it on by
    // `period_`. When the cells before `split_` repeat in the period, the
    // cells known to match after such a move are not compared again.
    size_t split_ = 0;
    size_t period_ = 1;
    bool periodic_ = false;
    // The cells that fold to the needle's last one.
    std::vector<uint8_t> lastCells_;
    // Horspool's move by the cell (unfolded) under the needle's last one.
    size_t skip_[256];
};

template <class F>
void Needle::forEach(std::string_view cells, F&& found) const {
    const size_t m = folded_.size(), n = cells.size();
    if (m == 0 || n < m) return;
    const auto* y = reinterpret_cast<const uint8_t*>(cells.data());
    constexpr size_t kLongMove = 4;
    const uint8_t last = static_cast<uint8_t>(folded_[m - 1]);
    size_t nextLast[256];
    std::fill_n(nextLast, lastCells_.size(), kUnknown);
    // `known`: the needle's first cells known to match where it stands now.
    size_t known = 0;
    for (size_t at = 0; at + m <= n;) {
        if (known == 0 && fold_[y[at + m - 1]] != last) {
            // A long move is cheaper than a call; a short one may repeat.
            if (const size_t move = skip_[y[at + m - 1]]; move >= kLongMove) {
                at += move;
                continue;
            }
            const size_t end = nextEnd(y, n, at + m - 1, nextLast);
            if (end == n) return;
            at = end - (m - 1);
        }
        if (const size_t i = mismatchFromSplit(y + at, known); i < m) {
            at += std::max(i - split_ + 1, skip_[y[at + m - 1]]);
            known = 0;
            continue;
        }
        if (matchesBeforeSplit(y + at, known) && !found(at)) return;
        at += period_;
        known = periodic_ ? m - period_ : 0;
    }
}

// The search also marks its matches on the rows a text box shows.
class ManualSearch final : public toolkit::TextMarks {
public:
    struct Match {
        TextPlace at;
        uint64_t number = 0;   // 1 for the first in the manual
        bool wrapped = false;  // found past the end (or the start) of the manual
    };

    // Counts the matches of `text` in the whole manual.
    ManualSearch(std::shared_ptr<const core::TextLines> manual, std::string text);

    const std::string& text() const { return text_; }
    // The text searched.
    const std::shared_ptr<const core::TextLines>& manual() const { return manual_; }
    // The cells a match covers.
    size_t length() const { return needle_.size(); }
    uint64_t total() const { return before_.back(); }

    // The first match at `place` or after it, else the first of all (wrapped).
    std::optional<Match> atOrAfter(TextPlace place) const { return forward(place, true); }
    // The first match after `place`, else the first of all (wrapped).
    std::optional<Match> after(TextPlace place) const { return forward(place, false); }
    // The last match before `place`, else the last of all (wrapped).
    std::optional<Match> before(TextPlace place) const;

    // The columns of line `line` within [from, from + columns) that matches
    // cover, as [begin, end) spans in order, touching ones joined.
    void marks(size_t line, size_t from, size_t columns,
               std::vector<std::pair<size_t, size_t>>& spans) const override;

private:
    // Lines per stretch.
    static constexpr size_t kStretch = 1024;

    // Where a stretch of a line meets the one before it: the last cells of
    // the line before the stretch, then its first ones, as `cells`, which
    // start at `column`; a match that starts in its first `starts` cells
    // ends in the stretch. Empty at a line's first stretch.
    struct Seam {
        std::string_view cells;
        size_t column;
        size_t starts;
    };
    // Calls `visit(run, seam)` for each stretch of lines [first, last), in
    // order, until it returns false.
    template <class F>
    void forEachStretch(size_t first, size_t last, F&& visit) const;
    // Calls `found(place)` for each match that starts on lines [first, last),
    // in order, until it returns false.
    template <class F>
    void scan(size_t first, size_t last, F&& found) const;
    std::optional<Match> forward(TextPlace place, bool inclusive) const;
    // Match number `number` (from 1).
    TextPlace numbered(uint64_t number) const;

    std::shared_ptr<const core::TextLines> manual_;
    std::string text_;
    Needle needle_;
    // before_[k]: the matches on the lines before stretch k; the last entry is the total.
    std::vector<uint64_t> before_;
};

}  // namespace forms
