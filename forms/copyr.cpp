// forms/copyr.cpp — the banner: the maker's notice in one line on the top
// screen row, shown by the main menu for the rest of the run.
#include "forms/forms.h"

namespace forms {

namespace {

toolkit::FormLayout layout() {
    toolkit::FormLayout f;
    f.name = "Copyr";
    f.caption = "";
    f.top = 0;
    f.left = 9;
    f.height = 1;
    f.width = 62;
    f.back = 1;
    f.fore = 14;
    f.border = toolkit::FormBorder::None;
    f.takesFocus = false;  // the banner only informs: it never takes the keyboard from the menu
    f.controls = {
        // name, index, kind, container, top, left, height, width, back, fore, border, align, caption, multiLine, tabStop, tabIndex
        {"Label1", -1, toolkit::Kind::Label, "", 0, 11, 1, 39, 1, 11, toolkit::LineStyle::None, toolkit::Align::Center,
         "Copyright 2026 by Elm Lantern Software", false, false, 0},
    };
    return f;
}

}  // namespace

toolkit::FormDefinition copyrForm(Env&) { return {layout(), {}}; }

}  // namespace forms
