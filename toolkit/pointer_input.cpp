// Clicks and the wheel: a click on a form behind the active one brings it to
// the front; on the active one it opens the control menu, runs a menu bar
// title, or goes to the control under the pointer. Behind a modal box
// nothing answers.
#include "toolkit/input_router.h"

namespace toolkit {

void InputRouter::click(const InputEvent& e) {
    if (menu()) {
        menuClick(e);
        return;
    }
    Form* hit = windows_.formAt(e.row, e.col);
    if (!hit || !hit->layout().takesFocus) return;
    Form* active = windows_.active();
    if (active && active->modal() && hit != active) return;
    if (hit != active) {
        windows_.raise(*hit);
        return;
    }
    if (barClick(*hit, e)) return;
    if (Control* c = controlAt(*hit, e.row, e.col, true)) {
        const Rect r = hit->controlRect(*c);
        const auto before = viewPlace(*c);
        const ClickOutcome outcome = c->kind().click(*c, e.row - r.top, e.col - r.left);
        if (outcome.focus) hit->setFocus(*c);
        fireScrollIfMoved(*hit, *c, before);
        if (outcome.fire && hit->loaded()) fireClick(*hit, *c);
    }
}

// The title bar (its control box opens the control menu) and the menu bar.
bool InputRouter::barClick(Form& f, const InputEvent& e) {
    if (f.hasTitleBar() && e.row == f.top()) {
        if (f.layout().controlBox && e.col >= f.left() + 1 && e.col <= f.left() + 3) openMenu(f, -1);
        return true;
    }
    if (f.layout().menu.empty() || e.row != f.menuRow()) return false;
    for (int t = 0; t < static_cast<int>(f.layout().menu.size()); ++t) {
        const int start = menuTitleColumn(f, t) - 1;
        if (e.col >= start && e.col < start + menuTitleWidth(f, t)) {
            runMenuEntry(f, t, -1);
            break;
        }
    }
    return true;
}

// Controls drawn later lie on top: searched from the end, frames after the rest.
Control* InputRouter::controlAt(Form& f, int row, int col, bool framesToo) {
    if (!f.client().contains(row, col)) return nullptr;
    std::vector<Control>& controls = f.controls();
    for (int pass = 0; pass < (framesToo ? 2 : 1); ++pass) {
        for (size_t i = controls.size(); i-- > 0;) {
            Control& c = controls[i];
            if (c.kind().container != (pass == 1)) continue;
            if (f.controlRect(c).contains(row, col) && f.containerClient(c).contains(row, col)) return &c;
        }
    }
    return nullptr;
}

// The wheel goes to the control under the pointer, frames aside, leaving
// the focus where it is; with a menu open, or behind a modal box, nowhere.
void InputRouter::wheel(const InputEvent& e) {
    if (menu()) return;
    Form* hit = windows_.formAt(e.row, e.col);
    const Form* active = windows_.active();
    if (!hit || (active && active->modal() && hit != active)) return;
    if (Control* c = controlAt(*hit, e.row, e.col, false)) {
        const auto before = viewPlace(*c);
        c->kind().wheel(*c, e.notches);
        fireScrollIfMoved(*hit, *c, before);
    }
}

}  // namespace toolkit
