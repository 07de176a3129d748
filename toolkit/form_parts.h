#pragma once
// One draw function per part of the picture: a form's frame and title bar,
// its menu bar, its printed text, its controls (each by its kind), and an
// open drop-down.
#include "toolkit/canvas.h"
#include "toolkit/form.h"
#include "toolkit/menu_geometry.h"

namespace toolkit {

// The form's background, its border and title bar (caption highlighted
// while it is the active form), and its footer on the bottom border.
void drawTitleBar(Canvas& canvas, const Form& form, bool active);
// `selected`: the highlighted title, or -1.
void drawMenuBar(Canvas& canvas, const Form& form, int selected);
void drawPrinted(Canvas& canvas, const Form& form);
// Each control in layout order, a frame's controls inside it; `active`: the
// form has the keyboard, so its focused control shows so.
void drawControls(Canvas& canvas, const Form& form, bool active);
void drawDropDown(Canvas& canvas, const MenuState& menu);

}  // namespace toolkit
