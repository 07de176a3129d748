// forms/statistics.cpp — the statistics form: the latest mileage visit, the year-to-date
// miles and the business share of them, worked out at load. Changes no data.
#include <memory>

#include "core/numbers/picture.h"
#include "core/numbers/statistics.h"
#include "forms/forms.h"
#include "forms/money_and_miles.h"

namespace forms {
namespace {

using toolkit::Align;
using toolkit::Kind;
using toolkit::LineStyle;

// Names are the link to the rest of the form: fill() finds its boxes by name and statisticsForm()
// binds the buttons the same way, so a control renamed here must be renamed there too. Boxes that
// show a figure carry no caption, since fill() sets it at load. Controls with a container are
// placed within that frame: odometer ends at row 12 + 3 = 15, which fits the frame's height of 17.
toolkit::FormLayout layout() {
    return {
        .form = FormId::Statistics,
        .caption = "Statistics",
        .top = 1,
        .left = 2,
        .height = 23,
        .width = 73,
        .back = 5,
        .fore = 0,
        .border = toolkit::FormBorder::Sizable,
        .controls = {
            {.name = "vehicleLine", .top = 0, .left = 14, .height = 3, .width = 41, .back = 5, .fore = 11,
             .border = LineStyle::Single, .align = Align::Center},
            {.name = "mileagesFrame", .kind = Kind::Frame, .top = 3, .left = 1, .height = 17, .width = 49,
             .back = 7, .fore = 0, .caption = "Mileages"},
            {.name = "newBusinessLabel", .container = "mileagesFrame", .top = 0, .left = 2, .height = 1, .width = 16,
             .back = 7, .fore = 0, .caption = "New Business Mi:"},
            {.name = "newBusinessMiles", .container = "mileagesFrame", .top = 1, .left = 2, .height = 3, .width = 21,
             .back = 7, .fore = 0, .border = LineStyle::Double},
            {.name = "newPersonalLabel", .container = "mileagesFrame", .top = 4, .left = 2, .height = 1, .width = 19,
             .back = 7, .fore = 0, .caption = "New Personal Mi:"},
            {.name = "newPersonalMiles", .container = "mileagesFrame", .top = 5, .left = 2, .height = 3, .width = 21,
             .back = 7, .fore = 0, .border = LineStyle::Double},
            {.name = "newTotalLabel", .container = "mileagesFrame", .top = 8, .left = 2, .height = 1, .width = 17,
             .back = 7, .fore = 0, .caption = "New Total Mi:"},
            {.name = "newTotalMiles", .container = "mileagesFrame", .top = 9, .left = 2, .height = 3, .width = 21,
             .back = 7, .fore = 0, .border = LineStyle::Double},
            {.name = "ytdBusinessLabel", .container = "mileagesFrame", .top = 0, .left = 25, .height = 1, .width = 19,
             .back = 7, .fore = 0, .caption = "YTD Business Mi:"},
            {.name = "ytdBusinessMiles", .container = "mileagesFrame", .top = 1, .left = 25, .height = 3, .width = 21,
             .back = 7, .fore = 0, .border = LineStyle::Double},
            {.name = "ytdPersonalLabel", .container = "mileagesFrame", .top = 4, .left = 25, .height = 1, .width = 18,
             .back = 7, .fore = 0, .caption = "YTD Personal Mi:"},
            {.name = "ytdPersonalMiles", .container = "mileagesFrame", .top = 5, .left = 25, .height = 3, .width = 21,
             .back = 7, .fore = 0, .border = LineStyle::Double},
            {.name = "ytdTotalLabel", .container = "mileagesFrame", .top = 8, .left = 25, .height = 1, .width = 17,
             .back = 7, .fore = 0, .caption = "YTD Total Mi:"},
            {.name = "ytdTotalMiles", .container = "mileagesFrame", .top = 9, .left = 25, .height = 3, .width = 21,
             .back = 7, .fore = 0, .border = LineStyle::Double},
            {.name = "odometerLabel", .container = "mileagesFrame", .top = 13, .left = 4, .height = 1, .width = 20,
             .back = 7, .fore = 0, .caption = "New Mi. on Vehicle:"},
            {.name = "odometer", .container = "mileagesFrame", .top = 12, .left = 25, .height = 3, .width = 21,
             .back = 7, .fore = 0, .border = LineStyle::Double},
            {.name = "expensesButton", .kind = Kind::Button, .top = 4, .left = 52, .height = 3, .width = 18,
             .back = 7, .fore = 0, .caption = "Show &Expenses"},
            {.name = "exitButton", .kind = Kind::Button, .top = 8, .left = 52, .height = 3, .width = 18,
             .back = 7, .fore = 0, .caption = "E&xit", .tabIndex = 1},
            {.name = "businessShareLabel", .top = 12, .left = 51, .height = 1, .width = 19, .back = 5, .fore = 14,
             .caption = "Percent Business:"},
            {.name = "businessShare", .top = 13, .left = 52, .height = 3, .width = 18, .back = 7, .fore = 4,
             .border = LineStyle::Double, .align = Align::Center},
        },
    };
}

// Reads the shared state once and writes it into captions; nothing is written back, so figures
// that change later appear only when the form loads again.
void fill(Env& env, toolkit::Form& f) {
    const auto& s = env.state;
    const auto& v = s.vehicle;
    // The new miles belong to the shared state, not to the vehicle record. The trips form sets
    // them after recording a new trip, as the vehicle's figures after it less those before: 1200
    // business miles growing to 1234 give 34 here.
    const float newTotal = core::singleSum(s.newPersonalMiles, s.newBusinessMiles);
    // This total is both shown and used as the base of the business share below, so the two
    // figures on screen agree.
    const float ytdTotal = core::singleSum(v.personalMiles, v.businessMiles);
    // Takes a double so that the float sums and the odometer go through the same formatting, with
    // the separators the user's environment holds.
    auto show = [&](const char* label, double miles) { f.control(label).setCaption(milesText(miles, env.separators)); };
    // In a caption & marks an access key, as in "E&xit", so a vehicle name containing one must be
    // escaped to show it as written.
    f.control("vehicleLine").setCaption("Current Vehicle: " + toolkit::escapeAccessKeys(v.name));
    show("newBusinessMiles", s.newBusinessMiles);
    show("newPersonalMiles", s.newPersonalMiles);
    show("newTotalMiles", newTotal);
    show("ytdBusinessMiles", v.businessMiles);
    show("ytdPersonalMiles", v.personalMiles);
    show("ytdTotalMiles", ytdTotal);
    show("odometer", v.odometer);
    // With 750 business miles in a total of 1000 the share is 75. Three places are enough for 100,
    // and the percent sign is added afterwards to keep it out of the picture.
    f.control("businessShare")
        .setCaption(core::formatPicture(core::businessPercent(v.businessMiles, ytdTotal), "###", env.separators) + "%");
}

// The current form is unloaded before the next is shown, the same order in which the trips form
// leaves. Nothing here touches f after the unload, and next is a copy, so showing the next form
// does not depend on the old one.
void leaveFor(Env& env, toolkit::Form& f, FormId next) {
    env.tk.unload(f);
    env.tk.show(next);
}

}  // namespace

// Handlers have to be built before the form they work on exists. They therefore share a slot that
// bind fills with the form's address, and read it only when an event arrives. env is captured by
// reference and must outlive the definition and its handlers.
toolkit::FormDefinition statisticsForm(Env& env) {
    // The slot starts as a null pointer, so bind must run before the first event: every handler
    // dereferences it unchecked. Each lambda holds its own shared_ptr, which keeps the slot alive
    // after this function returns.
    auto form = std::make_shared<toolkit::Form*>();
    // Makes one click handler for each destination; the inner lambda copies next and the slot,
    // because leave itself is gone by the time a button is clicked.
    auto leave = [&env, form](FormId next) {
        return [&env, form, next](toolkit::EventArgs&) { leaveFor(env, **form, next); };
    };
    // The empty name binds Load to the form itself instead of to a control. There is one slot for
    // the definition, so binding a second form would redirect the handlers to that one.
    return {.layout = layout(),
            .bindings =
                {
                    {"", toolkit::Event::Load, [&env, form](toolkit::EventArgs&) { fill(env, **form); }},
                    {"exitButton", toolkit::Event::Click, leave(FormId::MainMenu)},
                    {"expensesButton", toolkit::Event::Click, leave(FormId::Expenses)},
                },
            .bind = [form](toolkit::Form& f) { *form = &f; }};
}

}  // namespace forms
