// forms/reminder_done.cpp — a reminder marked done from the Reminders
// window: the day and the odometer reading (today's and the vehicle's
// unless changed) and a note, recorded in services.csv; the reminder is
// then re-armed by its recurrence.
#include <memory>
#include <optional>

#include "core/numbers/calendar.h"
#include "core/reminders/dates.h"
#include "core/reminders/due_list.h"
#include "core/reminders/due_text.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/reminders_file.h"
#include "core/reminders/whole_numbers.h"
#include "core/text/cp437.h"
#include "forms/forms.h"
#include "forms/reminder_changes.h"

namespace forms {
namespace {

using toolkit::Kind;

// Twelve columns from column 2 end at 13, clear of the entry boxes at column 15.
toolkit::ControlLayout caption(const char* name, int top, const char* text) {
    return {.name = name, .top = top, .left = 2, .height = 1, .width = 12, .back = 5, .fore = 14, .caption = text};
}

// Made without text, which load() fills in. stateLine asks for two rows, 1 and 2, which is why
// lastLine stands at row 3.
toolkit::ControlLayout line(const char* name, int top, int height = 1) {
    return {.name = name, .top = top, .left = 1, .height = height, .width = 56, .back = 5, .fore = 11,
            .align = toolkit::Align::Center};
}

toolkit::FormLayout layout() {
    toolkit::ControlLayout ok{.name = "okButton", .kind = Kind::Button, .top = 10, .left = 12, .height = 3,
                              .width = 14, .back = 7, .fore = 0, .caption = "OK", .tabIndex = 3,
                              .isDefault = true};
    // Copied so that both buttons share row, size and colours. The copy also brings the default
    // flag along, so it has to be cleared below or both buttons would claim it.
    toolkit::ControlLayout cancel = ok;
    cancel.name = "cancelButton";
    cancel.left = 32;
    cancel.caption = "Cancel";
    cancel.tabIndex = 4;
    cancel.isDefault = false;
    cancel.isCancel = true;
    // Designated initialisers must keep the order in which the struct declares its members; a
    // field added out of order does not compile.
    return {
        .form = FormId::ReminderDone,
        .caption = "Reminder Done",
        .top = 4,
        .left = 10,
        .height = 15,
        .width = 60,
        .back = 5,
        .fore = 0,
        .border = toolkit::FormBorder::Sizable,
        .controls = {
            line("reminderLine", 0),
            line("stateLine", 1, 2),
            line("lastLine", 3),
            caption("dateCaption", 5, "Date done:"),
            {.name = "dateBox", .kind = Kind::TextBox, .top = 5, .left = 15, .height = 1, .width = 11, .back = 1,
             .fore = 15},
            {.name = "dateHint", .top = 5, .left = 28, .height = 1, .width = 12, .back = 5, .fore = 14,
             .caption = "YYYY-MM-DD"},
            caption("odometerCaption", 6, "Odometer:"),
            {.name = "odometerBox", .kind = Kind::TextBox, .top = 6, .left = 15, .height = 1, .width = 11,
             .back = 1, .fore = 15, .tabIndex = 1},
            {.name = "odometerHint", .top = 6, .left = 28, .height = 1, .width = 6, .back = 5, .fore = 14,
             .caption = "miles"},
            caption("noteCaption", 7, "Note:"),
            {.name = "noteBox", .kind = Kind::TextBox, .top = 7, .left = 15, .height = 1, .width = 41, .back = 1,
             .fore = 15, .maxLength = core::kLongestNote, .tabIndex = 2},
            {.name = "hint", .top = 8, .left = 15, .height = 1, .width = 41, .back = 5, .fore = 7,
             .caption = "the garage, the invoice, what was done"},
            ok,
            cancel,
        },
    };
}

// One per loaded instance: the reminder marked done and the controls.
struct View {
    // Copied from the shared choice at load, so OK completes the reminder this window shows even
    // if the choice has changed since.
    int32_t number = 0;
    // These pointers own nothing. They are null until take() runs and must not be used once the
    // form is unloaded.
    toolkit::Form* form = nullptr;
    toolkit::Control *reminder = nullptr, *state = nullptr, *last = nullptr, *date = nullptr, *odometer = nullptr,
                     *note = nullptr;

    // Has to run before the Load handler, which writes through these pointers without checking
    // them.
    void take(toolkit::Form& f) {
        form = &f;
        reminder = &f.control("reminderLine");
        state = &f.control("stateLine");
        last = &f.control("lastLine");
        date = &f.control("dateBox");
        odometer = &f.control("odometerBox");
        note = &f.control("noteBox");
    }
};

// For reminder text, which is UTF-8. The vehicle's name is already in code page 437, so load()
// only escapes it.
std::string shown(const std::string& utf8) { return toolkit::escapeAccessKeys(core::cp437::fromUtf8(utf8)); }

// The reminder as it stands, and the fields prefilled: today, the
// vehicle's odometer.
void load(Env& env, View& v, int32_t number) {
    v.number = number;
    // Read once, so that the state, the wording and the prefilled date all refer to the same day.
    const core::CalendarDate today = reminderDay(env);
    std::optional<core::DueEntry> entry;
    // Used here for its error messages, though nothing is changed. The result can be ignored: if
    // reading fails, `entry` stays empty and the check below deals with it.
    reminderChanged(env, [&] {
        // The match is copied out because the list is gone when the loop ends.
        for (const core::DueEntry& e : core::dueEntries(".", today))
            if (e.reminder.number == number) entry = e;
    });
    // Reached when the files could not be read or no longer hold this number. The function returns
    // at once, because the control pointers go with the form.
    if (!entry) {
        env.tk.unload(*v.form);
        return;
    }
    const core::Reminder& r = entry->reminder;
    // Reminder 3, "Oil & filter", on a vehicle named Van reads "3: Oil & filter (Van)".
    v.reminder->setCaption(std::to_string(number) + ": " + shown(r.title) + " (" +
                           toolkit::escapeAccessKeys(env.state.vehicle.name) + ")");
    v.state->setCaption(std::string(core::stateName(entry->status.state)) + ": " + shown(core::dueDetail(*entry, today)));
    v.last->setCaption(r.last ? "Last done on " + core::spokenDate(r.last->date, today) + ", at " +
                                    std::to_string(r.last->odometer) + " miles"
                              : "Not done before");
    // Written in the ISO form that record() parses, so a date left untouched is read back as
    // today.
    prefill(*v.date, core::isoDate(today));
    prefill(*v.odometer, std::to_string(env.state.vehicle.odometer));
}

// OK: the completion recorded and the reminder re-armed, or refused with
// the reason and nothing changed.
void record(Env& env, View& v, ReminderChoice& choice) {
    // Each parser puts its reason here when it returns nothing, and refusedField() shows it beside
    // the typed text.
    std::string why;
    const std::string dateText = v.date->text();
    const std::optional<core::CalendarDate> date = core::parseIsoDate(dateText, &why);
    // The cast drops refusedField's false so that a void function can return in one step. Fields
    // are checked in order, so with both wrong only the date is reported, and the window stays
    // open with the entries kept.
    if (!date) return static_cast<void>(refusedField(env, "Date done", dateText, why));
    const std::string odometerText = v.odometer->text();
    const std::optional<int32_t> odometer = core::wholeNumber(odometerText, 0, &why);
    if (!odometer) return static_cast<void>(refusedField(env, "Odometer", odometerText, why));
    // Controls hold code page 437 text while the record is kept in UTF-8, hence the conversion of
    // the note.
    const core::Completion done{*date, *odometer, core::cp437::toUtf8(v.note->text())};
    // The moment of recording, separate from the date done, which the user may have set to another
    // day.
    const std::time_t now = env.clock();
    // On a refusal or file error the message has been shown and this window stays open for another
    // try. Only success goes on to unload it, so nothing after that call may touch the controls in
    // `v`.
    if (reminderChanged(env, [&] {
            core::completeReminder(".", v.number, done, currentVehicleName(env), reminderDay(env), now, env.files);
        }))
        showRemindersAfresh(env, choice, FormId::ReminderDone, v.number);
}

}  // namespace

// The view is shared by the Load and OK handlers and the bind step, and lives as long as any of
// them. The choice comes from outside and outlasts this window. Cancel needs neither: it closes
// this window and leaves the Reminders list as it was.
toolkit::FormDefinition reminderDoneForm(Env& env, const std::shared_ptr<ReminderChoice>& choice) {
    auto v = std::make_shared<View>();
    return {.layout = layout(),
            .bindings = {
                {"", toolkit::Event::Load, [&env, v, choice](toolkit::EventArgs&) { load(env, *v, choice->number); }},
                {"okButton", toolkit::Event::Click, [&env, v, choice](toolkit::EventArgs&) { record(env, *v, *choice); }},
                {"cancelButton", toolkit::Event::Click, [&env](toolkit::EventArgs&) { env.tk.unload(FormId::ReminderDone); }},
            },
            .bind = [v](toolkit::Form& f) { v->take(f); }};
}

}  // namespace forms
