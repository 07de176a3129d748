// forms/banner.cpp — the banner: the maker's notice in one line on the top
// screen row, shown by the main menu for the rest of the run.
#include "forms/forms.h"

namespace forms {

namespace {

toolkit::FormLayout layout() {
    return {
        .form = FormId::Banner,
        .caption = "",
        .top = 0,
        .left = 9,
        .height = 1,
        .width = 62,
        .back = 1,
        .fore = 14,
        .border = toolkit::FormBorder::None,
        .controls = {
            {.name = "notice", .top = 0, .left = 11, .height = 1, .width = 39, .back = 1, .fore = 11,
             .align = toolkit::Align::Center, .caption = "Copyright 2026 by Elm Lantern Software"},
        },
        .takesFocus = false,  // the banner only informs: it never takes the keyboard from the menu
    };
}

}  // namespace

toolkit::FormDefinition bannerForm(Env&) { return {layout(), {}}; }

}  // namespace forms
