// forms/pxm1.cpp — the main menu: the hub every function is reached from.
#include "core/datafile.h"
#include "forms/docs.h"
#include "forms/forms.h"
#include "forms/report.h"

namespace forms {

namespace {

toolkit::FormLayout layout() {
    using toolkit::Align;
    using toolkit::Kind;
    using toolkit::LineStyle;
    toolkit::FormLayout f;
    f.name = "Pxm1";
    f.caption = "PXM 1.0";
    f.top = 4;
    f.left = 15;
    f.height = 16;
    f.width = 46;
    f.back = 5;
    f.fore = 0;
    f.border = toolkit::FormBorder::None;
    // The bindings below find these controls by name, so a renamed label needs its binding renamed
    // too. Label7 starts blank because the Load handler writes the current vehicle into it.
    f.controls = {
        // name, index, kind, container, top, left, height, width, back, fore, border, align, caption, multiLine, tabStop, tabIndex
        {"Label8", -1, Kind::Label, "", 0, 10, 1, 24, 5, 14, LineStyle::None, Align::Center, ">>> Main Menu <<<", false, false, 0},
        {"Label7", -1, Kind::Label, "", 1, 1, 3, 44, 5, 11, LineStyle::Single, Align::Center, "", false, false, 1},
        {"Label1", -1, Kind::Label, "", 4, 11, 1, 25, 5, 15, LineStyle::None, Align::Left, "1. Add Expenses", false, false, 2},
        {"Label2", -1, Kind::Label, "", 5, 11, 1, 25, 5, 15, LineStyle::None, Align::Left, "2. Compute Mileage", false, false, 3},
        {"Label3", -1, Kind::Label, "", 6, 11, 1, 25, 5, 15, LineStyle::None, Align::Left, "3. View Totals", false, false, 4},
        {"Label4", -1, Kind::Label, "", 7, 11, 1, 25, 5, 15, LineStyle::None, Align::Left, "4. Print Summary", false, false, 5},
        {"Label5", -1, Kind::Label, "", 8, 11, 1, 31, 5, 15, LineStyle::None, Align::Left, "5. Load/Add/Delete Vehicle", false, false, 6},
        {"Label9", -1, Kind::Label, "", 11, 7, 2, 32, 5, 7, LineStyle::None, Align::Center,
         " Press Number or Click Choice with Mouse", false, false, 7},
    };
    // Titles without items: a click on the title itself is the command, bound by name in pxm1Form.
    f.menu = {{"infofrm", "&Info", {}}, {"aboutscr", "&About", {}}, {"exitchoice", "&Exit", {}}};
    return f;
}

// First load only: desktop, first data file, its probe and its vehicle.
void prepareRun(Env& env) {
    core::ProgramState& s = env.state;
    // Must come before the probe, which reads this name. Setting it also marks the run as
    // prepared, since the Load handler calls prepareRun only while the name is empty.
    s.datafile = "VEH.001";
    env.tk.setBackground(1, 8, 178);
    const bool holdsData = core::probeslot(s.datafile, [&] {
        env.tk.msgBox(" NOTE! No data in file, " + s.datafile + " either LOAD \r another file or ADD to that one...", 0, "");
    });
    if (holdsData) {
        s.datastamp = core::readrecord(s.datafile, s.vehicle);
    } else {
        // Load builds its caption from this name right afterwards, so an empty first file shows
        // "Current Vehicle: None".
        s.vehicle.vehname = "None";
        s.empty1 = 1;
    }
}

// Shows `form` unless the current data file's slot is flagged empty.
void guardedShow(Env& env, const std::string& form) {
    core::ProgramState& s = env.state;
    for (int slot = 1; slot <= core::kSlotCount; ++slot) {
        if (s.datafile == core::slotFileName(slot) && s.emptyFlag(slot) == 1) {
            env.tk.msgBox("No data in '" + s.datafile + "' file, load another file or ADD a vehicle to that one.", 0, "");
            return;
        }
    }
    // Also reached when the data file's name matches no slot: only a matching slot whose flag is 1
    // holds the form back.
    env.tk.show(form);
}

}  // namespace

toolkit::FormDefinition pxm1Form(Env& env) {
    auto& tk = env.tk;
    // The one place that maps a number to its action, shared by keys and clicks. Choices 1 to 3
    // work on the current vehicle and go through guardedShow; 5 does not, so a user whose slot is
    // empty can still get to loading or adding a vehicle.
    auto choice = [&env](int n) {
        switch (n) {
            case 1: guardedShow(env, "Pxm2"); break;
            case 2: guardedShow(env, "Pxm3"); break;
            case 3: guardedShow(env, "Pxm4"); break;
            case 4: printSummaryCommand(env); break;
            case 5: env.tk.show("Pxm5"); break;
        }
    };
    // Copies n and choice into each handler, so they outlive this call; choice itself refers to
    // env, which must live as long as the form.
    auto click = [choice](int n) { return [choice, n](toolkit::EventArgs&) { choice(n); }; };
    return {layout(), {
        {"", toolkit::Event::Load, [&env](toolkit::EventArgs&) {
             // The preparation runs once, but the caption is rewritten at every load, so it
             // follows a change of vehicle made in between.
             if (env.state.datafile.empty()) prepareRun(env);
             env.tk.form("Pxm1").control("Label7").setCaption("Current Vehicle: " + env.state.vehicle.vehname);
             env.tk.show("Copyr");
         }},
        {"", toolkit::Event::KeyPress, [choice](toolkit::EventArgs& a) {
             // The digit's character code becomes its number: '3' - '0' is 3. Other keys pass
             // through untouched.
             if (a.key >= '1' && a.key <= '5') choice(a.key - '0');
         }},
        {"Label1", toolkit::Event::Click, click(1)},
        {"Label2", toolkit::Event::Click, click(2)},
        {"Label3", toolkit::Event::Click, click(3)},
        {"Label4", toolkit::Event::Click, click(4)},
        {"Label5", toolkit::Event::Click, click(5)},
        {"infofrm", toolkit::Event::Click, [&env](toolkit::EventArgs&) { openManual(env); }},
        {"aboutscr", toolkit::Event::Click, [&tk](toolkit::EventArgs&) { tk.show("Aboutpxm"); }},
        {"exitchoice", toolkit::Event::Click, [&tk](toolkit::EventArgs&) { tk.quit(); }},
    }};
}

}  // namespace forms
