// forms/mileage.cpp — the mileage calculator: an ending odometer reading and amounts of
// business miles become business and personal miles on Exit.
#include <memory>

#include "core/vehicles/miles_booking.h"
#include "forms/forms.h"
#include "forms/history_record.h"
#include "forms/money_and_miles.h"
#include "forms/vehicle_save.h"

namespace forms {
namespace {

using toolkit::Align;
using toolkit::Kind;
using toolkit::LineStyle;

toolkit::FormLayout layout() {
    return {
        .form = FormId::Mileage,
        .caption = "Mileage Calculator",
        .top = 3,
        .left = 9,
        .height = 17,
        .width = 60,
        .back = 5,
        .fore = 0,
        .border = toolkit::FormBorder::Sizable,
        .controls = {
            {.name = "vehicleLine", .top = 0, .left = 7, .height = 3, .width = 41, .back = 5, .fore = 11,
             .border = LineStyle::Single, .align = Align::Center},
            {.name = "startLabel", .top = 3, .left = 4, .height = 1, .width = 19, .back = 5, .fore = 14,
             .caption = "Start Mileage:"},
            {.name = "endingLabel", .top = 3, .left = 34, .height = 1, .width = 20, .back = 5, .fore = 14,
             .caption = "Ending Mileage:"},
            {.name = "businessLabel", .top = 8, .left = 4, .height = 2, .width = 27, .back = 5, .fore = 14,
             .caption = "Input New Business Mileage:"},
            {.name = "startMileage", .top = 4, .left = 4, .height = 3, .width = 21, .back = 1, .fore = 15,
             .border = LineStyle::Double},
            {.name = "endingMileage", .kind = Kind::TextBox, .top = 4, .left = 34, .height = 3, .width = 21,
             .back = 1, .fore = 15, .border = LineStyle::Single, .maxLength = kAmountLength},
            {.name = "businessMiles", .kind = Kind::TextBox, .top = 7, .left = 34, .height = 3, .width = 21,
             .back = 1, .fore = 15, .border = LineStyle::Single, .maxLength = kAmountLength, .tabIndex = 1},
            {.name = "exitButton", .kind = Kind::Button, .top = 11, .left = 3, .height = 3, .width = 14,
             .back = 7, .fore = 0, .caption = "&Exit", .tabIndex = 2},
            {.name = "accumulatedLabel", .top = 11, .left = 19, .height = 1, .width = 13, .back = 5, .fore = 14,
             .caption = "Accumulated:"},
            {.name = "accumulatedMiles", .top = 10, .left = 34, .height = 3, .width = 21, .back = 1, .fore = 15,
             .border = LineStyle::Double},
        },
        .menu = {{.name = "calculatorMenu", .caption = "&Calculator"}},
    };
}

constexpr int kEnter = 13;
constexpr const char* kBelowStart = "Ending Mileage must be more than starting mileage";

// The ending reading accepted with Enter in this visit, and the box's text
// at that moment. Only that reading, still shown unchanged, may be saved.
struct AcceptedEnding {
    bool accepted = false;
    std::string text;
    int32_t reading = 0;
};

// The controls the handlers work on, taken once when the form is made; the
// ending reading as the box last read, and this visit's accepted ending
// (every visit starts from 0 with nothing accepted).
struct View {
    toolkit::Form* form = nullptr;
    toolkit::Control* vehicle = nullptr;
    toolkit::Control* start = nullptr;
    toolkit::Control* ending = nullptr;
    toolkit::Control* business = nullptr;
    toolkit::Control* exit = nullptr;
    toolkit::Control* accumulated = nullptr;
    int32_t endingReading = 0;
    AcceptedEnding accepted;

    void take(toolkit::Form& f) {
        form = &f;
        vehicle = &f.control("vehicleLine");
        start = &f.control("startMileage");
        ending = &f.control("endingMileage");
        business = &f.control("businessMiles");
        exit = &f.control("exitButton");
        accumulated = &f.control("accumulatedMiles");
    }
};

void load(Env& env, View& v) {
    auto& s = env.state;
    v.vehicle->setCaption("Current Vehicle: " + toolkit::escapeAccessKeys(s.vehicle.name));
    v.start->setCaption(milesText(s.vehicle.odometer, env.separators));
    s.clearMileageRun();
}

// The ending reading is read from the box on every key; Enter checks it
// against the starting mileage.
void endingKey(Env& env, View& v, toolkit::EventArgs& a) {
    auto& s = env.state;
    AcceptedEnding& ending = v.accepted;
    toolkit::Control& box = *v.ending;
    const auto reading = core::toInt32(core::parseTypedNumber(box.text(), env.separators));
    if (reading) v.endingReading = *reading;
    if (a.key != kEnter) return;
    ending.accepted = false;
    if (!reading) {
        refuseTooLarge(env.tk);
        return;
    }
    if (v.endingReading < s.vehicle.odometer) {
        env.tk.msgBox(kBelowStart, 0, "");
        box.setText("");
        v.form->setFocus(box);
        return;
    }
    ending = {true, box.text(), v.endingReading};
    v.form->setFocus(*v.business);
}

// Each business amount adds to this visit's sum; a sum beyond the distance
// driven throws away every amount of the visit.
void businessKey(Env& env, View& v, toolkit::EventArgs& a) {
    auto& s = env.state;
    toolkit::Control& box = *v.business;
    // It counts for Enter alone, so the box is read then.
    if (a.key != kEnter) return;
    const float amount = core::toSingle(core::parseTypedNumber(box.text(), env.separators));
    if (amount == 0) {
        v.form->setFocus(*v.exit);
        return;
    }
    const auto sum = core::toInt32(s.newBusinessMiles + static_cast<double>(amount));
    if (!sum) {
        refuseTooLarge(env.tk);
        return;
    }
    s.newBusinessMiles = *sum;
    v.accumulated->setCaption(milesText(s.newBusinessMiles, env.separators));
    box.setText("");
    if (int64_t{v.endingReading} - s.vehicle.odometer >= s.newBusinessMiles) return;
    s.newBusinessMiles = 0;
    env.bell.beep();
    env.tk.msgBox(std::string("Invalid Entry: These business miles would ") + "\r" +
                      " cause you to exceed your ending mileage.",
                  0, "");
    v.accumulated->setCaption("");
    box.setText("");
}

// Books the visit's miles into the record and rewrites the file. Refused,
// with the record untouched, unless an ending reading was accepted with
// Enter and its box still shows it, when that reading does not cover the
// start plus the business miles, or when a total would not fit 32 bits.
// Left out, as on Cancel, when the user keeps a change another program made.
bool saveMiles(Env& env, View& view) {
    auto& s = env.state;
    auto& v = s.vehicle;
    const AcceptedEnding& ending = view.accepted;
    const bool shown = ending.accepted && view.ending->text() == ending.text;
    // Keys in the box since (an edit undone again) left their reading behind.
    if (shown) view.endingReading = ending.reading;
    const int64_t distance = int64_t{view.endingReading} - v.odometer;
    if (!shown || distance < s.newBusinessMiles) {
        env.tk.msgBox(kBelowStart, 0, "");
        view.form->setFocus(*view.ending);
        return false;
    }
    const int64_t personal = distance - s.newBusinessMiles;
    const std::optional<core::VehicleRecord> updated =
        core::bookMiles(v, s.newBusinessMiles, personal, view.endingReading);
    if (!updated) {
        refuseTooLarge(env.tk);
        return false;
    }
    const core::VehicleRecord before = v;
    if (!storeVehicle(env, *updated, false)) return true;
    s.newPersonalMiles = static_cast<int32_t>(personal);
    recordSave(env, core::HistoryEvent::Mileage, s.dataFile, before, s.vehicle);
    return true;
}

void saveAndExit(Env& env, View& v) {
    if (env.tk.msgBox("Save new Totals?", 1, "Save") != 2 && !saveMiles(env, v)) return;
    env.tk.unload(*v.form);
    env.tk.show(FormId::MainMenu);
}

}  // namespace

toolkit::FormDefinition mileageForm(Env& env) {
    auto v = std::make_shared<View>();
    auto on = [&env, v](auto handler) { return [&env, v, handler](toolkit::EventArgs& a) { handler(env, *v, a); }; };
    return {.layout = layout(),
            .bindings =
                {
                    {"", toolkit::Event::Load, on([](Env& e, View& v, auto&) { load(e, v); })},
                    {"endingMileage", toolkit::Event::KeyPress, on(endingKey)},
                    {"businessMiles", toolkit::Event::KeyPress, on(businessKey)},
                    {"exitButton", toolkit::Event::Click, on([](Env& e, View& v, auto&) { saveAndExit(e, v); })},
                    {"calculatorMenu", toolkit::Event::Click, on([](Env& e, View&, auto&) { e.tk.show(FormId::Calculator); })},
                },
            .bind = [v](toolkit::Form& f) { v->take(f); }};
}

}  // namespace forms
