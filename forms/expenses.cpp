// forms/expenses.cpp — the expense form: fuel, maintenance and miscellaneous amounts added
// to the current vehicle's year totals, stored when the user saves on Exit.
#include <memory>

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
        .form = FormId::Expenses,
        .caption = "Expenses",
        .top = 2,
        .left = 8,
        .height = 19,
        .width = 63,
        .back = 5,
        .fore = 0,
        .border = toolkit::FormBorder::Sizable,
        .controls = {
            {.name = "vehicleLine", .top = 0, .left = 9, .height = 3, .width = 43, .back = 5, .fore = 11,
             .border = LineStyle::Single, .align = Align::Center, .caption = "Current Vehicle:"},
            {.name = "fuelAmountLabel", .top = 3, .left = 4, .height = 1, .width = 14, .back = 5, .fore = 14,
             .caption = "Fuel Expense:"},
            {.name = "maintAmountLabel", .top = 7, .left = 4, .height = 1, .width = 15, .back = 5, .fore = 14,
             .caption = "Maint. Expense:"},
            {.name = "miscAmountLabel", .top = 11, .left = 4, .height = 1, .width = 16, .back = 5, .fore = 14,
             .caption = "Misc. Expense:"},
            {.name = "fuelTotalLabel", .top = 3, .left = 37, .height = 1, .width = 20, .back = 5, .fore = 14,
             .caption = "Current Fuel Total:"},
            {.name = "maintTotalLabel", .top = 7, .left = 37, .height = 1, .width = 21, .back = 5, .fore = 14,
             .caption = "Current Maint. Total:"},
            {.name = "miscTotalLabel", .top = 11, .left = 37, .height = 1, .width = 21, .back = 5, .fore = 14,
             .caption = "Current Misc. Total:"},
            {.name = "fuelAmount", .kind = Kind::TextBox, .top = 4, .left = 4, .height = 3, .width = 16,
             .back = 1, .fore = 15, .border = LineStyle::Single, .caption = " ", .maxLength = kAmountLength},
            {.name = "maintAmount", .kind = Kind::TextBox, .top = 8, .left = 4, .height = 3, .width = 16,
             .back = 1, .fore = 15, .border = LineStyle::Single, .maxLength = kAmountLength, .tabIndex = 1},
            {.name = "miscAmount", .kind = Kind::TextBox, .top = 12, .left = 4, .height = 3, .width = 16,
             .back = 1, .fore = 15, .border = LineStyle::Single, .maxLength = kAmountLength, .tabIndex = 2},
            {.name = "fuelTotal", .top = 4, .left = 37, .height = 3, .width = 20, .back = 1, .fore = 15,
             .border = LineStyle::Double, .caption = " "},
            {.name = "maintTotal", .top = 8, .left = 37, .height = 3, .width = 20, .back = 1, .fore = 15,
             .border = LineStyle::Double},
            {.name = "miscTotal", .top = 12, .left = 37, .height = 3, .width = 20, .back = 1, .fore = 15,
             .border = LineStyle::Double},
            {.name = "exitButton", .kind = Kind::Button, .top = 12, .left = 22, .height = 3, .width = 13,
             .back = 7, .fore = 0, .caption = "&Exit", .tabIndex = 3},
        },
        .menu = {{.name = "calculatorMenu", .caption = "&Calculator"}},
    };
}

// The controls the handlers work on, taken once when the form is made.
struct View {
    toolkit::Form* form = nullptr;
    toolkit::Control* vehicle = nullptr;
    toolkit::Control* fuel = nullptr;
    toolkit::Control* maint = nullptr;
    toolkit::Control* misc = nullptr;
    toolkit::Control* fuelTotal = nullptr;
    toolkit::Control* maintTotal = nullptr;
    toolkit::Control* miscTotal = nullptr;
    toolkit::Control* exit = nullptr;

    void take(toolkit::Form& f) {
        form = &f;
        vehicle = &f.control("vehicleLine");
        fuel = &f.control("fuelAmount");
        maint = &f.control("maintAmount");
        misc = &f.control("miscAmount");
        fuelTotal = &f.control("fuelTotal");
        maintTotal = &f.control("maintTotal");
        miscTotal = &f.control("miscTotal");
        exit = &f.control("exitButton");
    }
};

// One expense category: its entry box, its total label, where the focus goes
// when nothing is entered, its total in the record and its pending total.
struct Category {
    toolkit::Control* View::*box;
    toolkit::Control* View::*label;
    toolkit::Control* View::*next;
    int32_t core::VehicleRecord::*total;
    int32_t core::ProgramState::*pending;
};

constexpr Category kFuel{&View::fuel, &View::fuelTotal, &View::maint, &core::VehicleRecord::fuelTotal,
                         &core::ProgramState::pendingFuelTotal};
constexpr Category kMaint{&View::maint, &View::maintTotal, &View::misc, &core::VehicleRecord::maintenanceTotal,
                          &core::ProgramState::pendingMaintenanceTotal};
constexpr Category kMisc{&View::misc, &View::miscTotal, &View::exit, &core::VehicleRecord::miscTotal,
                         &core::ProgramState::pendingMiscTotal};

constexpr int kEnter = 13;

// Enter in a category's box: the amount becomes the pending total on top of
// the record's total, replacing any earlier amount of this visit.
void enterAmount(Env& env, const View& v, const Category& c, double amount, bool nothingEntered) {
    auto& s = env.state;
    if (nothingEntered) {
        v.form->setFocus(*(v.*c.next));
        return;
    }
    const auto rounded = core::toInt32(amount);
    const auto pending = rounded ? fitInt32(int64_t{*rounded} + s.vehicle.*c.total) : std::nullopt;
    if (!pending) {
        refuseTooLarge(env.tk);
        return;
    }
    s.*c.pending = *pending;
    (v.*c.label)->setCaption(moneyText(s.*c.pending, env.separators));
    (v.*c.box)->setText("");
}

// Fuel: the box is read and rounded on every key, as it stands before the
// key acts; Enter takes that amount.
void fuelKey(Env& env, View& v, toolkit::EventArgs& a) {
    const auto amount = core::toInt32(core::parseTypedNumber(v.fuel->text(), env.separators));
    if (a.key != kEnter) return;
    if (!amount) {
        refuseTooLarge(env.tk);
        return;
    }
    enterAmount(env, v, kFuel, *amount, *amount == 0);
}

// Maintenance and miscellaneous: a single-precision amount, rounded when
// added; it counts for Enter alone, so the box is read then.
void singleKey(Env& env, const View& v, const Category& c, toolkit::EventArgs& a) {
    if (a.key != kEnter) return;
    const float amount = core::toSingle(core::parseTypedNumber((v.*c.box)->text(), env.separators));
    enterAmount(env, v, c, amount, amount == 0);
}

// The record totals the pending ones were worked out from: the record's at
// load and after each save. The summary can read the record again while
// the form waits hidden; pending totals then left over from the older one
// are stored only if the user, asked, agrees.
struct PendingBase {
    int32_t fuel = 0, maint = 0, misc = 0;
    bool operator==(const PendingBase&) const = default;
};

PendingBase totalsOf(const core::VehicleRecord& v) { return {v.fuelTotal, v.maintenanceTotal, v.miscTotal}; }

void load(Env& env, const View& v, PendingBase& base) {
    auto& s = env.state;
    v.vehicle->setCaption("Current Vehicle: " + toolkit::escapeAccessKeys(s.vehicle.name));
    v.fuelTotal->setCaption(moneyText(s.vehicle.fuelTotal, env.separators));
    v.maintTotal->setCaption(moneyText(s.vehicle.maintenanceTotal, env.separators));
    v.miscTotal->setCaption(moneyText(s.vehicle.miscTotal, env.separators));
    s.pendingFuelTotal = s.vehicle.fuelTotal;
    s.pendingMaintenanceTotal = s.vehicle.maintenanceTotal;
    s.pendingMiscTotal = s.vehicle.miscTotal;
    base = totalsOf(s.vehicle);
}

// Exit: anything but Cancel stores the pending totals and rewrites the file,
// unless it changed behind pxm's back and the user keeps that change.
void saveAndExit(Env& env, const View& v, PendingBase& base) {
    auto& s = env.state;
    if (env.tk.msgBox("Save new Totals?", 1, "Save") != 2) {
        const core::VehicleRecord before = s.vehicle;
        core::VehicleRecord updated = s.vehicle;
        updated.miscTotal = s.pendingMiscTotal;
        updated.fuelTotal = s.pendingFuelTotal;
        updated.maintenanceTotal = s.pendingMaintenanceTotal;
        if (storeVehicle(env, updated, base != totalsOf(before))) {
            base = totalsOf(s.vehicle);
            recordSave(env, core::HistoryEvent::Expenses, s.dataFile, before, s.vehicle);
        }
    }
    v.form->setFocus(*v.fuel);
    env.tk.hide(*v.form);
    env.tk.show(FormId::MainMenu);
}

}  // namespace

toolkit::FormDefinition expensesForm(Env& env) {
    auto v = std::make_shared<View>();
    // One per loaded instance, as the pending totals are.
    auto base = std::make_shared<PendingBase>();
    auto on = [&env, v](auto handler) { return [&env, v, handler](toolkit::EventArgs& a) { handler(env, *v, a); }; };
    return {.layout = layout(),
            .bindings =
                {
                    {"", toolkit::Event::Load, on([base](Env& e, View& v, auto&) { load(e, v, *base); })},
                    {"fuelAmount", toolkit::Event::KeyPress, on(fuelKey)},
                    {"maintAmount", toolkit::Event::KeyPress, on([](Env& e, View& v, auto& a) { singleKey(e, v, kMaint, a); })},
                    {"miscAmount", toolkit::Event::KeyPress, on([](Env& e, View& v, auto& a) { singleKey(e, v, kMisc, a); })},
                    {"exitButton", toolkit::Event::Click, on([base](Env& e, View& v, auto&) { saveAndExit(e, v, *base); })},
                    {"calculatorMenu", toolkit::Event::Click, on([](Env& e, View&, auto&) { e.tk.show(FormId::Calculator); })},
                },
            .bind = [v](toolkit::Form& f) { v->take(f); }};
}

}  // namespace forms
