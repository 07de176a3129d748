#pragma once
// The geometry the drawing and its damage bookkeeping share.
#include "toolkit/form.h"

namespace toolkit {

Rect intersect(const Rect& a, const Rect& b);
inline bool meets(const Rect& a, const Rect& b) { return !intersect(a, b).empty(); }

// Every cell that drawing `control` may touch, within its form: the rows of
// its rectangle across the whole form (a caption may run past the sides),
// and for a text box the rectangle it draws its text and scroll bars in.
Rect controlExtent(const Form& form, const Control& control);

}  // namespace toolkit
