// The viewer's search: matches counted once per stretch of lines, found
// again by reading the stretch that holds them.
#include "forms/manual_search.h"

#include <algorithm>
#include <cstring>

#include "core/text/cp437.h"

namespace forms {

namespace {

// The start of the maximal suffix of `x` in the byte order (or in its
// reverse), and that suffix's period.
std::pair<size_t, size_t> maximalSuffix(std::string_view x, bool reverse) {
    // Read as unsigned bytes, so the order does not depend on whether char is signed.
    const auto* c = reinterpret_cast<const uint8_t*>(x.data());
    // `start` - 1 as a count from -1: the candidate suffix begins at `start`.
    size_t start = 0, j = 1, k = 1, period = 1;
    // The suffix at `j` challenges the one at `start`, and `k` counts from 1 the cell being
    // compared in both. For "abab" in the plain order this ends with start 1 and period 2, the
    // suffix "bab".
    while (j + k <= x.size()) {
        const uint8_t a = c[j + k - 1], b = c[start + k - 1];
        if (reverse ? a > b : a < b) {
            // The challenger loses, so all the cells from `start` up to the new `j` become the
            // period.
            j += k;
            k = 1;
            period = j - start;
        } else if (a == b) {
            // Equal cells advance within one period; once a whole period has matched, `j` jumps
            // over it and the comparison starts again.
            if (k != period) {
                ++k;
            } else {
                j += period;
                k = 1;
            }
        } else {
            // The challenger wins and becomes the candidate, and what was learned about the period
            // is dropped.
            start = j;
            j = start + 1;
            k = period = 1;
        }
    }
    return {start, period};
}

}  // namespace

// Folds the text, splits it for the two-way search and fills the move tables. An empty text stops
// early with the tables unfilled, which holds because forEach returns at once for it.
Needle::Needle(std::string_view text)
    : ignoreCase_(std::none_of(text.begin(), text.end(), [](char c) { return core::cp437::isUpperCase(static_cast<uint8_t>(c)); })) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        fold_[b] = ignoreCase_ ? core::cp437::lowerCase(byte) : byte;
    }
    for (char c : text) folded_.push_back(static_cast<char>(fold(c)));
    const size_t m = folded_.size();
    if (m == 0) return;
    // The later of the two maximal suffixes splits the needle critically.
    const auto forward = maximalSuffix(folded_, false), backward = maximalSuffix(folded_, true);
    // For "abab" the two orders give starts 1 and 0, so the split is 1 and the period 2.
    const auto [split, period] = forward.first >= backward.first ? forward : backward;
    split_ = split;
    // The first test keeps the comparison inside the needle. "abab" is periodic and moves on by 2
    // after a match; "ab" is not, and moves by max(1, 1) + 1 = 2.
    periodic_ = split + period <= m && folded_.compare(0, split, folded_, period, split) == 0;
    period_ = periodic_ ? period : std::max(split, m - split) + 1;
    size_t folded[256];
    std::fill(std::begin(folded), std::end(folded), m);
    // Later cells overwrite earlier ones, so the occurrence nearest the end counts. The last cell
    // is left out, as its own distance would be 0. For "abab", 'a' moves 1, 'b' moves 2 and any
    // other cell 4.
    for (size_t i = 0; i + 1 < m; ++i) folded[static_cast<uint8_t>(folded_[i])] = m - 1 - i;
    for (int b = 0; b < 256; ++b) {
        // Both tables go by the unfolded cell: a needle "oil" gets 'l' and 'L' here, since memchr
        // looks for exact bytes.
        if (fold_[b] == static_cast<uint8_t>(folded_[m - 1])) lastCells_.push_back(static_cast<uint8_t>(b));
        skip_[b] = folded[fold_[b]];
    }
}

size_t Needle::find(std::string_view cells, size_t from) const {
    // substr would throw for a start past the end.
    if (from > cells.size()) return std::string_view::npos;
    size_t hit = std::string_view::npos;
    forEach(cells.substr(from), [&](size_t at) {
        hit = from + at;
        return false;
    });
    return hit;
}

// Needs `end` below `n`. A remembered place is looked up again only once `end` has passed it; a
// cell with no place left is stored as `n`, which is never below `end`.
size_t Needle::nextEnd(const uint8_t* y, size_t n, size_t end, size_t* nextLast) const {
    size_t next = n;
    for (size_t k = 0; k < lastCells_.size(); ++k) {
        if (nextLast[k] == kUnknown || nextLast[k] < end) {
            const void* hit = std::memchr(y + end, lastCells_[k], n - end);
            nextLast[k] = hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - y) : n;
        }
        next = std::min(next, nextLast[k]);
    }
    return next;
}

template <class F>
void ManualSearch::forEachStretch(size_t first, size_t last, F&& visit) const {
    // Must not be reached with an empty needle that has cells carried over, since m - 1 would
    // wrap; the callers see to that by testing for an empty needle or a zero total.
    const size_t m = needle_.size();
    // The last m - 1 cells of the line so far, where a match may start that
    // ends in the next stretch of the same line.
    std::string carry, joined;
    size_t carryLine = SIZE_MAX, carryColumn = 0;
    manual_->forEachRun(first, last, [&](const core::CellRun& run) {
        if (run.line != carryLine) {
            carry.clear();
            carryLine = run.line;
        }
        joined.clear();
        if (!carry.empty()) {
            joined.assign(carry);
            // A match that starts in the carry needs at most m - 1 cells of this stretch. The
            // carry itself is shorter than a match, so nothing already reported is found again.
            joined.append(run.cells.substr(0, m - 1));
        }
        if (!visit(run, Seam{joined, carryColumn, carry.size()})) return false;
        if (m < 2 || run.ends) return true;  // the next stretch is of another line
        if (run.cells.size() >= m - 1) {
            carry.assign(run.cells.substr(run.cells.size() - (m - 1)));
            carryColumn = run.column + run.cells.size() - (m - 1);
        } else {
            // A stretch shorter than m - 1 adds to the carry instead of replacing it, so a match
            // may span several. With m = 5, a carry of 4 and a stretch of 2 make 6, and the first
            // 2 are dropped.
            carry.append(run.cells);
            if (carry.size() > m - 1) carry.erase(0, carry.size() - (m - 1));
            carryColumn = run.column + run.cells.size() - carry.size();
        }
        return true;
    });
}

template <class F>
void ManualSearch::scan(size_t first, size_t last, F&& found) const {
    forEachStretch(first, last, [&](const core::CellRun& run, const Seam& seam) {
        bool going = true;
        needle_.forEach(seam.cells, [&](size_t i) {
            // Later starts lie wholly in the stretch and are found below; stopping here leaves
            // `going` true so that they are. Seam matches go first because they start earlier on
            // the line.
            if (i >= seam.starts) return false;
            if (!found(TextPlace{run.line, seam.column + i})) going = false;
            return going;
        });
        if (going)
            needle_.forEach(run.cells, [&](size_t i) {
                if (!found(TextPlace{run.line, run.column + i})) going = false;
                return going;
            });
        return going;
    });
}

// needle_ is built from the member text_, as the parameter has been moved from, so text_ must stay
// declared before it.
ManualSearch::ManualSearch(std::shared_ptr<const core::TextLines> manual, std::string text)
    : manual_(std::move(manual)), text_(std::move(text)), needle_(text_) {
    const size_t lines = manual_->count();
    // One entry per started stretch plus the leading 0: 2500 lines give 3 + 1 entries. An empty
    // manual leaves a single 0, so total() still works.
    before_.assign((lines + kStretch - 1) / kStretch + 1, 0);
    // Counted in a local for each stretch: a count kept in memory for
    // every match would cost more than finding it.
    if (!needle_.empty())
        forEachStretch(0, lines, [&](const core::CellRun& run, const Seam& seam) {
            uint64_t count = 0;
            needle_.forEach(seam.cells, [&](size_t i) { return i < seam.starts && ++count != 0; });
            needle_.forEach(run.cells, [&](size_t) { return ++count != 0; });
            before_[run.line / kStretch + 1] += count;
            return true;
        });
    for (size_t k = 1; k < before_.size(); ++k) before_[k] += before_[k - 1];
}

TextPlace ManualSearch::numbered(uint64_t number) const {
    // Takes the last stretch with fewer than `number` matches before it. With before_ {0, 3, 3,
    // 7}, match 4 is the first one in stretch 2. `number` must lie between 1 and the total.
    const size_t stretch = static_cast<size_t>(std::lower_bound(before_.begin(), before_.end(), number) - before_.begin()) - 1;
    uint64_t seen = before_[stretch];
    TextPlace at;
    scan(stretch * kStretch, (stretch + 1) * kStretch, [&](TextPlace place) {
        at = place;
        return ++seen < number;
    });
    return at;
}

std::optional<ManualSearch::Match> ManualSearch::forward(TextPlace place, bool inclusive) const {
    if (total() == 0) return std::nullopt;
    // A place past the last line falls into the last stretch. The zero total ruled out above also
    // covers the single-entry table, where size() - 2 would wrap.
    const size_t stretch = std::min(place.line / kStretch, before_.size() - 2);
    uint64_t number = before_[stretch];
    std::optional<TextPlace> hit;
    scan(stretch * kStretch, (stretch + 1) * kStretch, [&](TextPlace at) {
        ++number;
        if (at > place || (inclusive && at == place)) {
            hit = at;
            return false;
        }
        return true;
    });
    if (hit) return Match{*hit, number, false};
    // The first match of a later stretch, or the first of all.
    number = before_[stretch + 1] + 1;
    // With before_ {0, 3, 3, 7} and nothing further in stretch 0, the number is 4, and the empty
    // stretch 1 is passed over unread.
    if (number > total()) return Match{numbered(1), 1, true};
    return Match{numbered(number), number, false};
}

std::optional<ManualSearch::Match> ManualSearch::before(TextPlace place) const {
    if (total() == 0) return std::nullopt;
    const size_t stretch = std::min(place.line / kStretch, before_.size() - 2);
    uint64_t number = before_[stretch];
    std::optional<TextPlace> last;
    scan(stretch * kStretch, (stretch + 1) * kStretch, [&](TextPlace at) {
        // Matches come in order, so the last one kept before this stop is the nearest, and
        // `number` is then its own number.
        if (at >= place) return false;
        last = at;
        ++number;
        return true;
    });
    if (last) return Match{*last, number, false};
    if (number == 0) return Match{numbered(total()), total(), true};
    // With nothing earlier in this stretch, the count before it is also the number of the last
    // match in the stretches above.
    return Match{numbered(number), number, false};
}

void ManualSearch::marks(size_t line, size_t from, size_t columns,
                         std::vector<std::pair<size_t, size_t>>& spans) const {
    spans.clear();
    const size_t m = needle_.size();
    if (m == 0 || total() == 0 || columns == 0 || !manual_->has(line)) return;
    // A match that covers a shown column starts at most m - 1 columns
    // before the first and ends at most m - 1 after the last.
    const size_t start = from > m - 1 ? from - (m - 1) : 0;
    std::string scratch;
    // From column 10, with 5 columns and m = 4, this reads 11 cells from column 7 on, up to column
    // 17.
    const std::string_view cells = manual_->cells(line, start, from + columns + m - 1 - start, scratch);
    const size_t end = from + columns;
    needle_.forEach(cells, [&](size_t i) {
        // Clipped to the shown columns: in that case a match at column 8 gives the span [10, 12),
        // and one that ends before column 10 is skipped.
        const size_t b = std::max(start + i, from), e = std::min(start + i + m, end);
        if (b >= e) return true;
        // Only the last span can touch the new one, as starts arrive in order. "aa" in "aaa" gives
        // [0, 2) and [1, 3), joined to [0, 3).
        if (!spans.empty() && spans.back().second >= b) spans.back().second = std::max(spans.back().second, e);
        else spans.emplace_back(b, e);
        return true;
    });
}

}  // namespace forms
