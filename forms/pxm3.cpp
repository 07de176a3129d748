// Pxm3 — the mileage calculator: an ending odometer reading and amounts of
// business miles become business and personal miles on Exit.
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
    f.name = "Pxm3";
    f.caption = "Mileage Calculator";
    f.top = 3;
    f.left = 9;
    f.height = 17;
    f.width = 60;
    f.back = 5;
    f.fore = 0;
    f.border = toolkit::FormBorder::Sizable;
    f.controls = {
        // name, index, kind, container, top, left, height, width, back, fore, border, align, caption, multiLine, tabStop, tabIndex
        {"Label1", -1, Kind::Label, "", 0, 7, 3, 41, 5, 11, LineStyle::Single, Align::Center, "", false, false, 0},
        {"Label2", -1, Kind::Label, "", 3, 4, 1, 19, 5, 14, LineStyle::None, Align::Left, "Start Mileage:", false, false, 0},
        {"Label3", -1, Kind::Label, "", 3, 34, 1, 20, 5, 14, LineStyle::None, Align::Left, "Ending Mileage:", false, false, 0},
        {"Label4", -1, Kind::Label, "", 8, 4, 2, 27, 5, 14, LineStyle::None, Align::Left, "Input New Business Mileage:", false, false, 0},
        {"Startmibox", -1, Kind::Label, "", 4, 4, 3, 21, 1, 15, LineStyle::Double, Align::Left, "", false, false, 0},
        {"Endmibox", -1, Kind::TextBox, "", 4, 34, 3, 21, 1, 15, LineStyle::Single, Align::Left, "", false, true, 0},
        {"Newbusmibox", -1, Kind::TextBox, "", 7, 34, 3, 21, 1, 15, LineStyle::Single, Align::Left, "", false, true, 1},
        {"Command1", -1, Kind::Button, "", 11, 3, 3, 14, 7, 0, LineStyle::None, Align::Left, "&Exit", false, true, 2},
        {"Label5", -1, Kind::Label, "", 11, 19, 1, 13, 5, 14, LineStyle::None, Align::Left, "Accumulated:", false, false, 0},
        {"Accumnewmi", -1, Kind::Label, "", 10, 34, 3, 21, 1, 15, LineStyle::Double, Align::Left, "", false, false, 0},
    };
    f.menu = {{"callcalc", "&Calculator", {}}};
    return f;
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

void load(Env& env) {
    auto& s = env.state;
    toolkit::Form& f = env.tk.form("Pxm3");
    f.control("Label1").setCaption("Current Vehicle: " + s.vehicle.vehname);
    f.control("Startmibox").setCaption(milesText(s.vehicle.vehmileage, env.separators));
    s.clearMileageRun();
}

// The ending reading is read from the box on every key; Enter checks it
// against the starting mileage.
void endingKey(Env& env, AcceptedEnding& ending, toolkit::EventArgs& a) {
    auto& s = env.state;
    toolkit::Control& box = env.tk.form("Pxm3").control("Endmibox");
    const auto reading = core::toInt32(core::parseTypedNumber(box.text(), env.separators));
    if (reading) s.endmileage = *reading;
    if (a.key != kEnter) return;
    ending.accepted = false;
    if (!reading) {
        refuseTooLarge(env.tk);
        return;
    }
    if (s.endmileage < s.vehicle.vehmileage) {
        env.tk.msgBox(kBelowStart, 0, "");
        box.setText("");
        env.tk.setFocus("Pxm3", "Endmibox");
        return;
    }
    ending = {true, box.text(), s.endmileage};
    env.tk.setFocus("Pxm3", "Newbusmibox");
}

// Each business amount adds to this visit's sum; a sum beyond the distance
// driven throws away every amount of the visit.
void businessKey(Env& env, toolkit::EventArgs& a) {
    auto& s = env.state;
    toolkit::Form& f = env.tk.form("Pxm3");
    toolkit::Control& box = f.control("Newbusmibox");
    const float amount = core::toSingle(core::parseTypedNumber(box.text(), env.separators));
    if (a.key != kEnter) return;
    if (amount == 0) {
        env.tk.setFocus("Pxm3", "Command1");
        return;
    }
    const auto sum = core::toInt32(s.newbusmiles + static_cast<double>(amount));
    if (!sum) {
        refuseTooLarge(env.tk);
        return;
    }
    s.newbusmiles = *sum;
    f.control("Accumnewmi").setCaption(milesText(s.newbusmiles, env.separators));
    box.setText("");
    if (int64_t{s.endmileage} - s.vehicle.vehmileage >= s.newbusmiles) return;
    s.newbusmiles = 0;
    env.bell.beep();
    env.tk.msgBox(std::string("Invalid Entry: These business miles would ") + "\r" +
                      " cause you to exceed your ending mileage.",
                  0, "");
    f.control("Accumnewmi").setCaption("");
    box.setText("");
}

// Books the visit's miles into the record and rewrites the file. Refused,
// with the record untouched, unless an ending reading was accepted with
// Enter and its box still shows it, when that reading does not cover the
// start plus the business miles, or when a total would not fit 32 bits.
// Left out, as on Cancel, when the user keeps a change another program made.
bool saveMiles(Env& env, const AcceptedEnding& ending) {
    auto& s = env.state;
    auto& v = s.vehicle;
    const bool shown = ending.accepted && env.tk.form("Pxm3").control("Endmibox").text() == ending.text;
    // Keys in the box since (an edit undone again) left their reading behind.
    if (shown) s.endmileage = ending.reading;
    const int64_t distance = int64_t{s.endmileage} - v.vehmileage;
    if (!shown || distance < s.newbusmiles) {
        env.tk.msgBox(kBelowStart, 0, "");
        env.tk.setFocus("Pxm3", "Endmibox");
        return false;
    }
    const int64_t personal = distance - s.newbusmiles;
    const auto newpers = fitInt32(personal);
    const auto persmiles = fitInt32(personal + v.persmiles);
    const auto totmiles = fitInt32(int64_t{s.newbusmiles} + v.totmiles + personal);
    const auto busmiles = fitInt32(int64_t{s.newbusmiles} + v.busmiles);
    if (!newpers || !persmiles || !totmiles || !busmiles) {
        refuseTooLarge(env.tk);
        return false;
    }
    const core::VehicleRecord before = v;
    core::VehicleRecord updated = v;
    updated.persmiles = *persmiles;
    updated.totmiles = *totmiles;
    updated.vehmileage = s.endmileage;
    updated.busmiles = *busmiles;
    if (!storeVehicle(env, updated, false)) return true;
    s.newpersmiles = *newpers;
    recordSave(env, core::HistoryEvent::Mileage, s.datafile, before, s.vehicle);
    return true;
}

void saveAndExit(Env& env, const AcceptedEnding& ending) {
    if (env.tk.msgBox("Save new Totals?", 1, "Save") != 2 && !saveMiles(env, ending)) return;
    env.tk.unload("Pxm3");
    env.tk.show("Pxm1");
}

}  // namespace

toolkit::FormDefinition pxm3Form(Env& env) {
    // One per loaded instance: every visit starts with nothing accepted.
    auto ending = std::make_shared<AcceptedEnding>();
    return {layout(),
            {
                {"", toolkit::Event::Load, [&env](toolkit::EventArgs&) { load(env); }},
                {"Endmibox", toolkit::Event::KeyPress,
                 [&env, ending](toolkit::EventArgs& a) { endingKey(env, *ending, a); }},
                {"Newbusmibox", toolkit::Event::KeyPress, [&env](toolkit::EventArgs& a) { businessKey(env, a); }},
                {"Command1", toolkit::Event::Click, [&env, ending](toolkit::EventArgs&) { saveAndExit(env, *ending); }},
                {"callcalc", toolkit::Event::Click, [&env](toolkit::EventArgs&) { env.tk.show("frmCalc"); }},
            }};
}

}  // namespace forms
