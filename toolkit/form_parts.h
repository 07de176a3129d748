#pragma once
// One draw function per part of the picture: the desktop behind the forms,
// a form's frame and title bar, its menu bar, its printed text, its
// controls (each by its kind), and an open drop-down.
#include <memory>
#include <vector>

#include "toolkit/canvas.h"
#include "toolkit/form.h"
#include "toolkit/menu_geometry.h"

namespace toolkit {

// The desktop shows only where no form lies: fills the uncovered runs of
// each row of `area`.
void drawDesktop(Screen& screen, const std::vector<std::shared_ptr<Form>>& forms, Cell fill, const Rect& area);
// The form's background, its border and title bar (caption highlighted
// while it is the active form), and its footer on the bottom border.
void drawTitleBar(Canvas& canvas, const Form& form, bool active);
// `selected`: the highlighted title, or -1.
void drawMenuBar(Canvas& canvas, const Form& form, int selected);
void drawPrinted(Canvas& canvas, const Form& form);
// Each control in layout order, a frame's controls inside it; `active`: the
// form has the keyboard, so its focused control shows so.
void drawControls(Canvas& canvas, const Form& form, bool active);
// One of them, where it meets the canvas.
void drawControl(Canvas& canvas, const Form& form, const Control& control, bool active);
// The same for a canvas whose clip is known to meet the control's extent.
void drawControlHere(Canvas& canvas, const Form& form, const Control& control, bool active);
void drawDropDown(Canvas& canvas, const MenuState& menu);

}  // namespace toolkit
