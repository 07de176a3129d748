// forms/main_menu.cpp — the main menu: the hub every function is reached from.
#include <memory>
#include <string>

#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"
#include "core/vehicles/slot_probe.h"
#include "forms/manual_viewer.h"
#include "forms/forms.h"
#include "forms/report.h"
#include "toolkit/label_text.h"

namespace forms {

namespace {

// Builds the main menu and routes each choice to its form. The layout names the controls and menu
// titles, and mainMenuForm ties handlers to them by those names, so a name changed in one place
// must change in the other. The first Load runs prepareRun, which picks the data file and fills
// the vehicle in the shared state; later Loads skip it while a data file is set. Forms that work
// on a vehicle's data are opened through guardedShow, which reads the empty flags kept in that
// state.
toolkit::FormLayout layout() {
    using toolkit::Align;
    using toolkit::LineStyle;
    return {
        .form = FormId::MainMenu,
        .caption = "PXM 1.0",
        .top = 4,
        .left = 15,
        .height = 16,
        .width = 46,
        .back = 5,
        .fore = 0,
        .border = toolkit::FormBorder::None,
        .controls = {
            {.name = "title", .top = 0, .left = 10, .height = 1, .width = 24, .back = 5, .fore = 14,
             .align = Align::Center, .caption = ">>> Main Menu <<<"},
            {.name = "vehicleLine", .top = 1, .left = 1, .height = 3, .width = 44, .back = 5, .fore = 11,
             .border = LineStyle::Single, .align = Align::Center, .tabIndex = 1},
            {.name = "choice", .index = 1, .top = 4, .left = 11, .height = 1, .width = 25, .back = 5, .fore = 15,
             .caption = "1. Add Expenses", .tabIndex = 2},
            {.name = "choice", .index = 2, .top = 5, .left = 11, .height = 1, .width = 25, .back = 5, .fore = 15,
             .caption = "2. Compute Mileage", .tabIndex = 3},
            {.name = "choice", .index = 3, .top = 6, .left = 11, .height = 1, .width = 25, .back = 5, .fore = 15,
             .caption = "3. View Totals", .tabIndex = 4},
            {.name = "choice", .index = 4, .top = 7, .left = 11, .height = 1, .width = 25, .back = 5, .fore = 15,
             .caption = "4. Print Summary", .tabIndex = 5},
            {.name = "choice", .index = 5, .top = 8, .left = 11, .height = 1, .width = 31, .back = 5, .fore = 15,
             .caption = "5. Load/Add/Delete Vehicle", .tabIndex = 6},
            {.name = "hint", .top = 11, .left = 7, .height = 2, .width = 32, .back = 5, .fore = 7,
             .align = Align::Center, .caption = " Press Number or Click Choice with Mouse", .tabIndex = 7},
        },
        .menu = {{.name = "infoMenu", .caption = "&Info"},
                 {.name = "aboutMenu", .caption = "&About"},
                 {.name = "exitMenu", .caption = "&Exit"},
                 {.name = "tripsMenu", .caption = "&Trips"},
                 {.name = "remindersMenu", .caption = "&Reminders"}},
    };
}

// First load only: desktop, what the start mended, first data file, its
// probe and its vehicle.
void prepareRun(Env& env) {
    core::ProgramState& s = env.state;
    // A data file name in the state also marks the run as prepared: the Load handler calls this
    // function only while the name is empty.
    s.dataFile = "VEH.001";
    env.tk.setBackground(1, 8, 178);
    for (const std::string& note : env.startNotes) env.tk.msgBox(toolkit::asSentence(note), 0, "");
    env.startNotes.clear();
    // The message goes in as a callback, so the probe decides whether it is shown; the result
    // alone decides whether the record is read.
    const bool holdsData = core::probeSlot(s.dataFile, [&] {
        env.tk.msgBox(" NOTE! No data in file, " + s.dataFile + " either LOAD \r another file or ADD to that one...", 0, "");
    });
    if (holdsData) {
        // One call fills the vehicle and yields the stamp, so the two kept in the state come from
        // the same read.
        s.dataFileStamp = core::readRecord(s.dataFile, s.vehicle);
    } else {
        s.vehicle.name = "None";
        // guardedShow looks up flag 1 when the current data file is the one named for slot 1.
        s.emptyFlag(1) = true;
    }
}

// Shows `form` unless the current data file's slot is flagged empty.
void guardedShow(Env& env, FormId form) {
    core::ProgramState& s = env.state;
    for (int slot = 1; slot <= core::kSlotCount; ++slot) {
        // Only the flag of the slot named like the current file counts: an empty slot 2 blocks
        // nothing while slot 1's file is loaded. A file that matches no slot name is let through.
        if (s.dataFile == core::slotFileName(slot) && s.emptyFlag(slot)) {
            env.tk.msgBox("No data in '" + s.dataFile + "' file, load another file or ADD a vehicle to that one.", 0, "");
            return;
        }
    }
    env.tk.show(form);
}

}  // namespace

// The handlers keep references to env and its toolkit, so both must outlive the form made from
// this definition.
toolkit::FormDefinition mainMenuForm(Env& env) {
    auto& tk = env.tk;
    // Number keys and mouse clicks both end here with the choice's number. Choice 5 is not
    // guarded, because the file manager is where the guard's message sends the user; any other
    // number does nothing.
    auto choice = [&env](int n) {
        switch (n) {
            case 1: guardedShow(env, FormId::Expenses); break;
            case 2: guardedShow(env, FormId::Mileage); break;
            case 3: guardedShow(env, FormId::Statistics); break;
            case 4: printSummaryCommand(env); break;
            case 5: env.tk.show(FormId::FileManager); break;
        }
    };
    // The vehicle's line, taken once the form is made.
    auto vehicle = std::make_shared<toolkit::Control*>();
    // The handlers are made before the form exists, so they share a pointer that the bind step
    // fills in. Load dereferences it, so bind must have run by then.
    return {.layout = layout(), .bindings = {
        {"", toolkit::Event::Load, [&env, vehicle](toolkit::EventArgs&) {
             // This comes before the caption is set, which shows the vehicle name that prepareRun
             // stores.
             if (env.state.dataFile.empty()) prepareRun(env);
             (*vehicle)->setCaption("Current Vehicle: " + toolkit::escapeAccessKeys(env.state.vehicle.name));
             env.tk.show(FormId::Banner);
             // An archive is told before anything is typed in vain.
             if (core::closedYearOf(".")) env.tk.show(FormId::ClosedYearNote);
         }},
        // Back at the menu (after a save, a reminder done, another vehicle
        // loaded): the line of what is due is told afresh.
        {"", toolkit::Event::GotFocus, [&tk](toolkit::EventArgs&) {
             tk.unload(FormId::DueNotice);
             tk.show(FormId::DueNotice);
         }},
        {"", toolkit::Event::KeyPress, [choice](toolkit::EventArgs& a) {
             // The digit's distance from '0' is the choice number: '3' gives 3.
             if (a.key >= '1' && a.key <= '5') choice(a.key - '0');
         }},
        {"choice", toolkit::Event::Click, [choice](toolkit::EventArgs& a) { choice(a.index); }},
        {"infoMenu", toolkit::Event::Click, [&env](toolkit::EventArgs&) { openManual(env); }},
        {"aboutMenu", toolkit::Event::Click, [&tk](toolkit::EventArgs&) { tk.show(FormId::About); }},
        {"exitMenu", toolkit::Event::Click, [&tk](toolkit::EventArgs&) { tk.quit(); }},
        {"tripsMenu", toolkit::Event::Click, [&env](toolkit::EventArgs&) { guardedShow(env, FormId::Trips); }},
        {"remindersMenu", toolkit::Event::Click, [&env](toolkit::EventArgs&) { guardedShow(env, FormId::Reminders); }},
    }, .bind = [vehicle](toolkit::Form& f) { *vehicle = &f.control("vehicleLine"); }};
}

}  // namespace forms
