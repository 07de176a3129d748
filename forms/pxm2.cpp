// Pxm2 — the expense form: fuel, maintenance and miscellaneous amounts added
// to the current vehicle's year totals, stored when the user saves on Exit.
#include "forms/amount_entry.h"
#include "forms/forms.h"
#include "forms/history_record.h"
#include "forms/vehicle_save.h"

namespace forms {
namespace {

using toolkit::Align;
using toolkit::Kind;
using toolkit::LineStyle;

toolkit::FormLayout layout() {
    return {
        .name = "Pxm2",
        .caption = "Expenses",
        .top = 2,
        .left = 8,
        .height = 19,
        .width = 63,
        .back = 5,
        .fore = 0,
        .border = toolkit::FormBorder::Sizable,
        .controls = {
            {.name = "Label1", .top = 0, .left = 9, .height = 3, .width = 43, .back = 5, .fore = 11,
             .border = LineStyle::Single, .align = Align::Center, .caption = "Current Vehicle:"},
            {.name = "Label2", .top = 3, .left = 4, .height = 1, .width = 14, .back = 5, .fore = 14,
             .caption = "Fuel Expense:"},
            {.name = "Label3", .top = 7, .left = 4, .height = 1, .width = 15, .back = 5, .fore = 14,
             .caption = "Maint. Expense:"},
            {.name = "Label4", .top = 11, .left = 4, .height = 1, .width = 16, .back = 5, .fore = 14,
             .caption = "Misc. Expense:"},
            {.name = "Label5", .top = 3, .left = 37, .height = 1, .width = 20, .back = 5, .fore = 14,
             .caption = "Current Fuel Total:"},
            {.name = "Label6", .top = 7, .left = 37, .height = 1, .width = 21, .back = 5, .fore = 14,
             .caption = "Current Maint. Total:"},
            {.name = "Label7", .top = 11, .left = 37, .height = 1, .width = 21, .back = 5, .fore = 14,
             .caption = "Current Misc. Total:"},
            {.name = "Text1", .kind = Kind::TextBox, .top = 4, .left = 4, .height = 3, .width = 16,
             .back = 1, .fore = 15, .border = LineStyle::Single, .caption = " "},
            {.name = "Text2", .kind = Kind::TextBox, .top = 8, .left = 4, .height = 3, .width = 16,
             .back = 1, .fore = 15, .border = LineStyle::Single, .tabIndex = 1},
            {.name = "Text3", .kind = Kind::TextBox, .top = 12, .left = 4, .height = 3, .width = 16,
             .back = 1, .fore = 15, .border = LineStyle::Single, .tabIndex = 2},
            {.name = "fueltotbox", .top = 4, .left = 37, .height = 3, .width = 20, .back = 1, .fore = 15,
             .border = LineStyle::Double, .caption = " "},
            {.name = "maintotbox", .top = 8, .left = 37, .height = 3, .width = 20, .back = 1, .fore = 15,
             .border = LineStyle::Double},
            {.name = "Misctotbox", .top = 12, .left = 37, .height = 3, .width = 20, .back = 1, .fore = 15,
             .border = LineStyle::Double},
            {.name = "Command1", .kind = Kind::Button, .top = 12, .left = 22, .height = 3, .width = 13,
             .back = 7, .fore = 0, .caption = "&Exit", .tabIndex = 3},
        },
        .menu = {{.name = "calcup", .caption = "&Calculator"}},
    };
}

// One expense category: its entry box, its total label, where the focus goes
// when nothing is entered, and the program-state fields it works on.
struct Category {
    const char* box;
    const char* label;
    const char* next;
    int32_t core::VehicleRecord::*total;
    int32_t core::ProgramState::*accum;
    int32_t core::ProgramState::*pending;
};

constexpr Category kFuel{"Text1", "fueltotbox", "Text2", &core::VehicleRecord::fueltotal,
                         &core::ProgramState::fuelaccum, &core::ProgramState::newfueltotal};
constexpr Category kMaint{"Text2", "maintotbox", "Text3", &core::VehicleRecord::mainttotal,
                          &core::ProgramState::maintaccum, &core::ProgramState::newmainttotal};
constexpr Category kMisc{"Text3", "Misctotbox", "Command1", &core::VehicleRecord::misctotal,
                         &core::ProgramState::miscaccum, &core::ProgramState::newmisctotal};

constexpr int kEnter = 13;

std::string boxText(Env& env, const Category& c) { return env.tk.form("Pxm2").control(c.box).text(); }

// Enter in a category's box: the amount becomes the pending total on top of
// the record's total, replacing any earlier amount of this visit.
void enterAmount(Env& env, const Category& c, double amount, bool nothingEntered) {
    auto& s = env.state;
    if (nothingEntered) {
        env.tk.setFocus("Pxm2", c.next);
        return;
    }
    const auto rounded = core::toInt32(s.*c.accum + amount);
    const auto pending = rounded ? fitInt32(int64_t{*rounded} + s.vehicle.*c.total) : std::nullopt;
    if (!pending) {
        refuseTooLarge(env.tk);
        return;
    }
    s.*c.accum = *rounded;
    s.*c.pending = *pending;
    toolkit::Form& f = env.tk.form("Pxm2");
    f.control(c.label).setCaption(moneyText(s.*c.pending, env.separators));
    s.*c.accum = 0;
    f.control(c.box).setText("");
}

// Fuel: the box is read and rounded into `fuelentry` on every key.
void fuelKey(Env& env, toolkit::EventArgs& a) {
    const auto amount = core::toInt32(core::parseTypedNumber(boxText(env, kFuel), env.separators));
    if (amount) env.state.fuelentry = *amount;
    if (a.key != kEnter) return;
    if (!amount) {
        refuseTooLarge(env.tk);
        return;
    }
    enterAmount(env, kFuel, env.state.fuelentry, env.state.fuelentry == 0);
}

// Maintenance and miscellaneous: a single-precision amount, rounded when added.
void singleKey(Env& env, const Category& c, toolkit::EventArgs& a) {
    const float amount = core::toSingle(core::parseTypedNumber(boxText(env, c), env.separators));
    if (a.key != kEnter) return;
    enterAmount(env, c, amount, amount == 0);
}

void load(Env& env) {
    auto& s = env.state;
    toolkit::Form& f = env.tk.form("Pxm2");
    f.control("Label1").setCaption("Current Vehicle: " + s.vehicle.vehname);
    f.control("fueltotbox").setCaption(moneyText(s.vehicle.fueltotal, env.separators));
    f.control("maintotbox").setCaption(moneyText(s.vehicle.mainttotal, env.separators));
    f.control("Misctotbox").setCaption(moneyText(s.vehicle.misctotal, env.separators));
    s.newfueltotal = s.vehicle.fueltotal;
    s.newmainttotal = s.vehicle.mainttotal;
    s.newmisctotal = s.vehicle.misctotal;
}

// Exit: anything but Cancel stores the pending totals and rewrites the file,
// unless it changed behind pxm's back and the user keeps that change.
void saveAndExit(Env& env) {
    auto& s = env.state;
    if (env.tk.msgBox("Save new Totals?", 1, "Save") != 2 && mayOverwrite(env)) {
        const core::VehicleRecord before = s.vehicle;
        s.vehicle.misctotal = s.newmisctotal;
        s.vehicle.fueltotal = s.newfueltotal;
        s.vehicle.mainttotal = s.newmainttotal;
        storeVehicle(env);
        recordSave(env, core::HistoryEvent::Expenses, s.datafile, before, s.vehicle);
    }
    env.tk.setFocus("Pxm2", "Text1");
    env.tk.hide("Pxm2");
    env.tk.show("Pxm1");
}

}  // namespace

toolkit::FormDefinition pxm2Form(Env& env) {
    return {layout(),
            {
                {"", toolkit::Event::Load, [&env](toolkit::EventArgs&) { load(env); }},
                {"Text1", toolkit::Event::KeyPress, [&env](toolkit::EventArgs& a) { fuelKey(env, a); }},
                {"Text2", toolkit::Event::KeyPress, [&env](toolkit::EventArgs& a) { singleKey(env, kMaint, a); }},
                {"Text3", toolkit::Event::KeyPress, [&env](toolkit::EventArgs& a) { singleKey(env, kMisc, a); }},
                {"Command1", toolkit::Event::Click, [&env](toolkit::EventArgs&) { saveAndExit(env); }},
                {"calcup", toolkit::Event::Click, [&env](toolkit::EventArgs&) { env.tk.show("frmCalc"); }},
            }};
}

}  // namespace forms
