// forms/closed_year_note.cpp — the line below the main menu that tells, from
// the start, that the data directory is a closed year whose records no save
// may change. Shown by the main menu only in such a directory.
#include <memory>

#include "core/vehicles/closed_year.h"
#include "forms/forms.h"

namespace forms {

namespace {

toolkit::FormLayout layout() {
    return {
        .form = FormId::ClosedYearNote,
        .caption = "",
        .top = 21,
        .left = 9,
        .height = 1,
        .width = 62,
        .back = 4,
        .fore = 15,
        .border = toolkit::FormBorder::None,
        .controls = {
            {.name = "notice", .top = 0, .left = 0, .height = 1, .width = 62, .back = 4, .fore = 15,
             .align = toolkit::Align::Center},
        },
        .takesFocus = false,  // it only informs, as the banner does
    };
}

}  // namespace

toolkit::FormDefinition closedYearNoteForm(Env&) {
    auto note = std::make_shared<toolkit::Control*>();
    return {.layout = layout(),
            .bindings = {{"", toolkit::Event::Load, [note](toolkit::EventArgs&) {
                              // The words of every refused save.
                              const auto closed = core::closedYearOf(".");
                              (*note)->setCaption(core::closedYearRefusal(closed.value_or(core::ClosedYear{})));
                          }}},
            .bind = [note](toolkit::Form& f) { *note = &f.control("notice"); }};
}

}  // namespace forms
