// Any manual and any text to find: the viewer's search equals the plain
// model (every place on a line where the text's cells follow, smart case)
// however the manual's blocks cut it: the count, the numbers, each step
// forward and back from any place, the wrap at either end, and the columns
// marked on any row of the view.
//
// Input: one byte for the text's length (0-15), one for the block size,
// the text, then the manual's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/manual_search.h"
#include "core/manual/manual_text.h"
#include "support/manual_model.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

using Place = std::pair<size_t, size_t>;

Place placeOf(const forms::TextPlace& p) { return {p.line, p.column}; }

// What the model says a step from `from` finds: its index in `all`, and whether it wrapped.
std::pair<size_t, bool> modelStep(const std::vector<Place>& all, Place from, bool forward, bool inclusive) {
    if (forward) {
        const auto it = inclusive ? std::lower_bound(all.begin(), all.end(), from) : std::upper_bound(all.begin(), all.end(), from);
        if (it == all.end()) return {0, true};
        return {static_cast<size_t>(it - all.begin()), false};
    }
    const auto it = std::lower_bound(all.begin(), all.end(), from);
    if (it == all.begin()) return {all.size() - 1, true};
    return {static_cast<size_t>(it - all.begin()) - 1, false};
}

void checkStep(const std::optional<forms::ManualSearch::Match>& got, const std::vector<Place>& all, Place from,
               bool forward, bool inclusive) {
    require(got.has_value() == !all.empty());
    if (!got) return;
    const auto [index, wrapped] = modelStep(all, from, forward, inclusive);
    require(placeOf(got->at) == all[index]);
    require(got->number == index + 1);
    require(got->wrapped == wrapped);
}

// The columns of [from, from + columns) that the model's matches cover.
std::vector<std::pair<size_t, size_t>> modelMarks(const std::vector<Place>& all, size_t line, size_t length,
                                                  size_t from, size_t columns) {
    std::vector<bool> covered(columns, false);
    for (const Place& p : all)
        if (p.first == line)
            for (size_t c = p.second; c < p.second + length; ++c)
                if (c >= from && c < from + columns) covered[c - from] = true;
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t i = 0; i < columns; ++i) {
        if (!covered[i]) continue;
        if (!spans.empty() && spans.back().second == from + i) ++spans.back().second;
        else spans.emplace_back(from + i, from + i + 1);
    }
    return spans;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t textLength = std::min<size_t>(data[0] % 16, size - 2);
    const size_t blocks[] = {1, 2, 3, 7, 64, core::ManualText::kBlock};
    const size_t block = blocks[data[1] % std::size(blocks)];
    const std::string text(reinterpret_cast<const char*>(data) + 2, textLength);
    const std::string bytes(reinterpret_cast<const char*>(data) + 2 + textLength, size - 2 - textLength);

    const std::vector<std::string> lines = manual_model::lines(bytes);
    const std::vector<Place> all = manual_model::matches(lines, text);
    const auto manual = std::make_shared<const core::ManualText>(core::bytesInMemory(bytes), block);
    const forms::ManualSearch search(manual, text);
    require(search.total() == all.size());
    require(search.length() == text.size());

    // From every match and from the cells around it, and from each line's start and end.
    std::vector<Place> from = {{0, 0}, {lines.size(), 0}};
    for (const Place& p : all)
        for (size_t d : {size_t{0}, size_t{1}}) from.emplace_back(p.first, p.second + d);
    for (size_t line = 0; line < lines.size() && line < 64; ++line) {
        from.emplace_back(line, 0);
        from.emplace_back(line, manual_model::cells(lines[line]).size());
    }
    if (from.size() > 256) from.resize(256);
    for (const Place& p : from) {
        const forms::TextPlace at{p.first, p.second};
        checkStep(search.atOrAfter(at), all, p, true, true);
        checkStep(search.after(at), all, p, true, false);
        checkStep(search.before(at), all, p, false, false);
    }

    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t line = 0; line < lines.size() && line < 32; ++line)
        for (size_t left : {size_t{0}, size_t{1}, size_t{5}, size_t{17}})
            for (size_t columns : {size_t{1}, size_t{8}, size_t{75}}) {
                search.marks(line, left, columns, spans);
                require(spans == modelMarks(all, line, text.size(), left, columns));
            }
    return 0;
}
