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
class Needle {
public:
    explicit Needle(std::string_view text);

    bool empty() const { return folded_.empty(); }
    size_t size() const { return folded_.size(); }
    bool ignoresCase() const { return ignoreCase_; }
    // The first match in `cells` that starts at or after `from`, or npos.
    size_t find(std::string_view cells, size_t from = 0) const;

private:
    uint8_t fold(char c) const { return fold_[static_cast<uint8_t>(c)]; }

    std::string folded_;
    bool ignoreCase_;
    uint8_t fold_[256];
    // How far the needle may move on, by the cell under its last one: 0
    // where that cell matches its last, which then moves it `lastShift_`.
    size_t shift_[256];
    size_t lastShift_ = 1;
};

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
