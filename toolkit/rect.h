/*
 * Half-open cell rectangles: the bottom edge top + height and the right edge left + width lie just
 * outside, and the tests and the intersection work from these edges.
 */
#pragma once
// Screen rectangles in cells, and how they meet.
#include <algorithm>

namespace toolkit {

struct Rect {
    int top = 0, left = 0, height = 0, width = 0;
    bool contains(int row, int col) const {
        return row >= top && row < top + height && col >= left && col < left + width;
    }
    bool empty() const { return height <= 0 || width <= 0; }
    bool operator==(const Rect&) const = default;
};

// Rows 0 to 9 and 5 to 14 give top 5, bottom 10 and height 5; rectangles apart get size 0, not a
// negative one.
inline Rect intersect(const Rect& a, const Rect& b) {
    int top = std::max(a.top, b.top), left = std::max(a.left, b.left);
    int bottom = std::min(a.top + a.height, b.top + b.height), right = std::min(a.left + a.width, b.left + b.width);
    return {top, left, std::max(0, bottom - top), std::max(0, right - left)};
}
inline bool meets(const Rect& a, const Rect& b) { return !intersect(a, b).empty(); }
inline bool covers(const Rect& outer, const Rect& inner) {
    return inner.top >= outer.top && inner.left >= outer.left && inner.top + inner.height <= outer.top + outer.height &&
           inner.left + inner.width <= outer.left + outer.width;
}
// Both ends move in: height 5 inset by 1 gives 3, inset by 3 gives -1, which empty() accepts as
// empty.
inline Rect inset(const Rect& r, int by) { return {r.top + by, r.left + by, r.height - 2 * by, r.width - 2 * by}; }

}  // namespace toolkit
