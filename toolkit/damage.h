#pragma once
// The geometry the drawing and its damage bookkeeping share.
#include <algorithm>

#include "toolkit/form.h"

namespace toolkit {

inline Rect intersect(const Rect& a, const Rect& b) {
    int top = std::max(a.top, b.top), left = std::max(a.left, b.left);
    int bottom = std::min(a.top + a.height, b.top + b.height), right = std::min(a.left + a.width, b.left + b.width);
    return {top, left, std::max(0, bottom - top), std::max(0, right - left)};
}
inline bool meets(const Rect& a, const Rect& b) { return !intersect(a, b).empty(); }

// Every cell that drawing `control` may touch, within its form: the rows of
// its rectangle across the whole form (a caption may run past the sides),
// and for a text box the rectangle it draws its text and scroll bars in.
Rect controlExtent(const Form& form, const Control& control);
// The cells a change of the control's revision can change: its extent, but
// for a text box only the view and scroll bars inside its border, which
// depends on its layout alone.
Rect changeExtent(const Form& form, const Control& control);

}  // namespace toolkit
