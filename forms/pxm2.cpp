// Pxm2 — the expense form: fuel, maintenance and miscellaneous amounts added
// to the current vehicle's year totals, stored when the user saves on Exit.
#include <memory>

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
    toolkit::FormLayout f;
    f.name = "Pxm2";
    f.caption = "Expenses";
    f.top = 2;
    f.left = 8;
    f.height = 19;
    f.width = 63;
    f.back = 5;
    f.fore = 0;
    f.border = toolkit::FormBorder::Sizable;
    f.controls = {
        // name, index, kind, container, top, left, height, width, back, fore, border, align, caption, multiLine, tabStop, tabIndex
        {"Label1", -1, Kind::Label, "", 0, 9, 3, 43, 5, 11, LineStyle::Single, Align::Center, "Current Vehicle:", false, false, 0},
        {"Label2", -1, Kind::Label, "", 3, 4, 1, 14, 5, 14, LineStyle::None, Align::Left, "Fuel Expense:", false, false, 0},
        {"Label3", -1, Kind::Label, "", 7, 4, 1, 15, 5, 14, LineStyle::None, Align::Left, "Maint. Expense:", false, false, 0},
        {"Label4", -1, Kind::Label, "", 11, 4, 1, 16, 5, 14, LineStyle::None, Align::Left, "Misc. Expense:", false, false, 0},
        {"Label5", -1, Kind::Label, "", 3, 37, 1, 20, 5, 14, LineStyle::None, Align::Left, "Current Fuel Total:", false, false, 0},
        {"Label6", -1, Kind::Label, "", 7, 37, 1, 21, 5, 14, LineStyle::None, Align::Left, "Current Maint. Total:", false, false, 0},
        {"Label7", -1, Kind::Label, "", 11, 37, 1, 21, 5, 14, LineStyle::None, Align::Left, "Current Misc. Total:", false, false, 0},
        {"Text1", -1, Kind::TextBox, "", 4, 4, 3, 16, 1, 15, LineStyle::Single, Align::Left, " ", false, true, 0},
        {"Text2", -1, Kind::TextBox, "", 8, 4, 3, 16, 1, 15, LineStyle::Single, Align::Left, "", false, true, 1},
        {"Text3", -1, Kind::TextBox, "", 12, 4, 3, 16, 1, 15, LineStyle::Single, Align::Left, "", false, true, 2},
        {"fueltotbox", -1, Kind::Label, "", 4, 37, 3, 20, 1, 15, LineStyle::Double, Align::Left, " ", false, false, 0},
        {"maintotbox", -1, Kind::Label, "", 8, 37, 3, 20, 1, 15, LineStyle::Double, Align::Left, "", false, false, 0},
        {"Misctotbox", -1, Kind::Label, "", 12, 37, 3, 20, 1, 15, LineStyle::Double, Align::Left, "", false, false, 0},
        {"Command1", -1, Kind::Button, "", 12, 22, 3, 13, 7, 0, LineStyle::None, Align::Left, "&Exit", false, true, 3},
    };
    f.menu = {{"calcup", "&Calculator", {}}};
    return f;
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

// The record totals the pending ones were worked out from: the record's at
// load and after each save. The summary can read the record again while
// the form waits hidden; pending totals then left over from the older one
// are stored only if the user, asked, agrees.
struct PendingBase {
    int32_t fuel = 0, maint = 0, misc = 0;
    bool operator==(const PendingBase&) const = default;
};

PendingBase totalsOf(const core::VehicleRecord& v) { return {v.fueltotal, v.mainttotal, v.misctotal}; }

void load(Env& env, PendingBase& base) {
    auto& s = env.state;
    toolkit::Form& f = env.tk.form("Pxm2");
    f.control("Label1").setCaption("Current Vehicle: " + s.vehicle.vehname);
    f.control("fueltotbox").setCaption(moneyText(s.vehicle.fueltotal, env.separators));
    f.control("maintotbox").setCaption(moneyText(s.vehicle.mainttotal, env.separators));
    f.control("Misctotbox").setCaption(moneyText(s.vehicle.misctotal, env.separators));
    s.newfueltotal = s.vehicle.fueltotal;
    s.newmainttotal = s.vehicle.mainttotal;
    s.newmisctotal = s.vehicle.misctotal;
    base = totalsOf(s.vehicle);
}

// Exit: anything but Cancel stores the pending totals and rewrites the file,
// unless it changed behind pxm's back and the user keeps that change.
void saveAndExit(Env& env, PendingBase& base) {
    auto& s = env.state;
    if (env.tk.msgBox("Save new Totals?", 1, "Save") != 2) {
        const core::VehicleRecord before = s.vehicle;
        core::VehicleRecord updated = s.vehicle;
        updated.misctotal = s.newmisctotal;
        updated.fueltotal = s.newfueltotal;
        updated.mainttotal = s.newmainttotal;
        if (storeVehicle(env, updated, base != totalsOf(before))) {
            base = totalsOf(s.vehicle);
            recordSave(env, core::HistoryEvent::Expenses, s.datafile, before, s.vehicle);
        }
    }
    env.tk.setFocus("Pxm2", "Text1");
    env.tk.hide("Pxm2");
    env.tk.show("Pxm1");
}

}  // namespace

toolkit::FormDefinition pxm2Form(Env& env) {
    // One per loaded instance, as the pending totals are.
    auto base = std::make_shared<PendingBase>();
    return {layout(),
            {
                {"", toolkit::Event::Load, [&env, base](toolkit::EventArgs&) { load(env, *base); }},
                {"Text1", toolkit::Event::KeyPress, [&env](toolkit::EventArgs& a) { fuelKey(env, a); }},
                {"Text2", toolkit::Event::KeyPress, [&env](toolkit::EventArgs& a) { singleKey(env, kMaint, a); }},
                {"Text3", toolkit::Event::KeyPress, [&env](toolkit::EventArgs& a) { singleKey(env, kMisc, a); }},
                {"Command1", toolkit::Event::Click, [&env, base](toolkit::EventArgs&) { saveAndExit(env, *base); }},
                {"calcup", toolkit::Event::Click, [&env](toolkit::EventArgs&) { env.tk.show("frmCalc"); }},
            }};
}

}  // namespace forms
