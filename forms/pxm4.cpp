// Pxm4 — the statistics form: the latest mileage visit, the year-to-date
// miles and the business share of them, worked out at load. Changes no data.
#include "core/statistics.h"
#include "forms/amount_entry.h"
#include "forms/forms.h"

namespace forms {
namespace {

using toolkit::Align;
using toolkit::Kind;
using toolkit::LineStyle;

// The value labels start empty and are filled by load(), which finds them by name, so a renamed
// control must be renamed there too. Positions inside Frame1 count from the frame, not the form:
// Newbusmi's top of 1 would otherwise put it above the frame, which starts at row 3.
toolkit::FormLayout layout() {
    toolkit::FormLayout f;
    f.name = "Pxm4";
    f.caption = "Statistics";
    f.top = 1;
    f.left = 2;
    f.height = 23;
    f.width = 73;
    f.back = 5;
    f.fore = 0;
    f.border = toolkit::FormBorder::Sizable;
    f.controls = {
        // name, index, kind, container, top, left, height, width, back, fore, border, align, caption, multiLine, tabStop, tabIndex
        {"Label1", -1, Kind::Label, "", 0, 14, 3, 41, 5, 11, LineStyle::Single, Align::Center, "", false, false, 0},
        {"Frame1", -1, Kind::Frame, "", 3, 1, 17, 49, 7, 0, LineStyle::None, Align::Left, "Mileages", false, false, 0},
        {"Label2", -1, Kind::Label, "Frame1", 0, 2, 1, 16, 7, 0, LineStyle::None, Align::Left, "New Business Mi:", false, false, 0},
        {"Newbusmi", -1, Kind::Label, "Frame1", 1, 2, 3, 21, 7, 0, LineStyle::Double, Align::Left, "", false, false, 0},
        {"Label3", -1, Kind::Label, "Frame1", 4, 2, 1, 19, 7, 0, LineStyle::None, Align::Left, "New Personal Mi:", false, false, 0},
        {"Newpersmi", -1, Kind::Label, "Frame1", 5, 2, 3, 21, 7, 0, LineStyle::Double, Align::Left, "", false, false, 0},
        {"Label7", -1, Kind::Label, "Frame1", 8, 2, 1, 17, 7, 0, LineStyle::None, Align::Left, "New Total Mi:", false, false, 0},
        {"Totnewmi", -1, Kind::Label, "Frame1", 9, 2, 3, 21, 7, 0, LineStyle::Double, Align::Left, "", false, false, 0},
        {"Label4", -1, Kind::Label, "Frame1", 0, 25, 1, 19, 7, 0, LineStyle::None, Align::Left, "YTD Business Mi:", false, false, 0},
        {"YTDBusmi", -1, Kind::Label, "Frame1", 1, 25, 3, 21, 7, 0, LineStyle::Double, Align::Left, "", false, false, 0},
        {"Label5", -1, Kind::Label, "Frame1", 4, 25, 1, 18, 7, 0, LineStyle::None, Align::Left, "YTD Personal Mi:", false, false, 0},
        {"YTDpersmi", -1, Kind::Label, "Frame1", 5, 25, 3, 21, 7, 0, LineStyle::Double, Align::Left, "", false, false, 0},
        {"Label6", -1, Kind::Label, "Frame1", 8, 25, 1, 17, 7, 0, LineStyle::None, Align::Left, "YTD Total Mi:", false, false, 0},
        {"YTDtotals", -1, Kind::Label, "Frame1", 9, 25, 3, 21, 7, 0, LineStyle::Double, Align::Left, "", false, false, 0},
        {"Label8", -1, Kind::Label, "Frame1", 13, 4, 1, 20, 7, 0, LineStyle::None, Align::Left, "New Mi. on Vehicle:", false, false, 0},
        {"Newvehmi", -1, Kind::Label, "Frame1", 12, 25, 3, 21, 7, 0, LineStyle::Double, Align::Left, "", false, false, 0},
        {"Showexp", -1, Kind::Button, "", 4, 52, 3, 18, 7, 0, LineStyle::None, Align::Left, "Show &Expenses", false, true, 0},
        {"Exitbutton", -1, Kind::Button, "", 8, 52, 3, 18, 7, 0, LineStyle::None, Align::Left, "E&xit", false, true, 1},
        {"Label9", -1, Kind::Label, "", 12, 51, 1, 19, 5, 14, LineStyle::None, Align::Left, "Percent Business:", false, false, 0},
        {"Buspercent", -1, Kind::Label, "", 13, 52, 3, 18, 7, 4, LineStyle::Double, Align::Center, "", false, false, 0},
    };
    return f;
}

void load(Env& env) {
    // Both references are const, so an assignment to the state or the vehicle record in this
    // function does not compile.
    const auto& s = env.state;
    const auto& v = s.vehicle;
    // The sum is kept as a float, which holds whole miles exactly only up to 16,777,216; beyond
    // that the shown total can differ slightly from the sum of its two parts.
    const float newTotal = core::singleSum(s.newpersmiles, s.newbusmiles);
    // Added up from the two parts rather than read from the record's totmiles, so the total shown
    // and the percentage below rest on the same business and personal figures.
    const float ytdTotal = core::singleSum(v.persmiles, v.busmiles);
    toolkit::Form& f = env.tk.form("Pxm4");
    // Takes a double because the callers pass both 32-bit counts and float totals, and a double
    // holds either without loss.
    auto show = [&](const char* label, double miles) { f.control(label).setCaption(milesText(miles, env.separators)); };
    f.control("Label1").setCaption("Current Vehicle: " + v.vehname);
    show("Newbusmi", s.newbusmiles);
    // Pxm3 sets this only once a visit's miles have been stored, as ending minus start minus
    // business: 1,000 to 1,250 with 100 business miles gives 150.
    show("Newpersmi", s.newpersmiles);
    show("Totnewmi", newTotal);
    show("YTDBusmi", v.busmiles);
    show("YTDpersmi", v.persmiles);
    show("YTDtotals", ytdTotal);
    // The record's odometer reading, not a distance: saving in Pxm3 moves it to the accepted
    // ending reading.
    show("Newvehmi", v.vehmileage);
    // With 300 business and 100 personal miles, 300 and 400 are passed on, a share of 75 percent.
    // The percent sign is added after formatting and is not part of the picture. A total of 0 is
    // passed on as it is.
    f.control("Buspercent")
        .setCaption(core::formatPicture(core::businessPercent(v.busmiles, ytdTotal), "###", env.separators) + "%");
}

// Unloads instead of hiding, as Pxm2 does, because the figures are worked out only at load and a
// hidden form would keep old ones.
void leaveFor(Env& env, const char* next) {
    env.tk.unload("Pxm4");
    env.tk.show(next);
}

}  // namespace

// Needs no shared object beside the bindings, since load() takes every figure from env.state. The
// handlers hold env by reference, so it must outlive the form.
toolkit::FormDefinition pxm4Form(Env& env) {
    return {layout(),
            {
                {"", toolkit::Event::Load, [&env](toolkit::EventArgs&) { load(env); }},
                {"Exitbutton", toolkit::Event::Click, [&env](toolkit::EventArgs&) { leaveFor(env, "Pxm1"); }},
                {"Showexp", toolkit::Event::Click, [&env](toolkit::EventArgs&) { leaveFor(env, "Pxm2"); }},
            }};
}

}  // namespace forms
