// forms/reminder_entry.cpp — a reminder's fields, for Add and Change in the
// Reminders window: title, kind, due date and/or odometer reading, which
// of the two counts, recurrence, schedule and warning margins.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/numbers/calendar.h"
#include "core/reminders/reminder.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/reminders_file.h"
#include "core/reminders/whole_numbers.h"
#include "core/text/cp437.h"
#include "forms/forms.h"
#include "forms/reminder_changes.h"

namespace forms {
namespace {

using toolkit::Kind;

// A caption on the left of its row, the field beside it.
toolkit::ControlLayout caption(const char* name, int top, const char* text, int left = 2, int width = 19) {
    return {.name = name, .top = top, .left = left, .height = 1, .width = width, .back = 5, .fore = 14,
            .caption = text};
}

// Every box but the title's keeps the default limit of 11 characters, enough for a date in
// YYYY-MM-DD form (10) or the largest int32_t (10 digits).
toolkit::ControlLayout box(const char* name, int top, int left, int width, int tab, size_t longest = 11) {
    return {.name = name, .kind = Kind::TextBox, .top = top, .left = left, .height = 1, .width = width,
            .back = 1, .fore = 15, .maxLength = longest, .tabIndex = tab};
}

// A field of a few choices: Enter, the space bar or a click gives the next.
toolkit::ControlLayout choices(const char* name, int top, int tab) {
    // No caption is set here: showChoices writes it once load has picked the positions. The width
    // of 26 has to hold the longest choice, "only once both have come" at 24 characters.
    return {.name = name, .kind = Kind::Button, .top = top, .left = 22, .height = 1, .width = 26, .back = 7,
            .fore = 0, .tabIndex = tab};
}

// The control names are the keys by which View::take and the bindings find the controls, so a name
// changed here must change there too. Tab order runs down the fields from 0 to 9, then OK and
// Cancel.
toolkit::FormLayout layout() {
    toolkit::ControlLayout ok{.name = "okButton", .kind = Kind::Button, .top = 13, .left = 17, .height = 3,
                              .width = 14, .back = 7, .fore = 0, .caption = "OK", .tabIndex = 10,
                              .isDefault = true};
    // Copied from OK to share its size and colours, so the default flag that came along has to be
    // cleared again below.
    toolkit::ControlLayout cancel = ok;
    cancel.name = "cancelButton";
    cancel.left = 35;
    cancel.caption = "Cancel";
    cancel.tabIndex = 11;
    cancel.isDefault = false;
    cancel.isCancel = true;
    return {
        .form = FormId::ReminderEntry,
        .caption = "Add Reminder",
        .top = 3,
        .left = 6,
        .height = 18,
        .width = 68,
        .back = 5,
        .fore = 0,
        .border = toolkit::FormBorder::Sizable,
        .controls = {
            {.name = "vehicleLine", .top = 0, .left = 1, .height = 1, .width = 64, .back = 5, .fore = 11,
             .align = toolkit::Align::Center},
            caption("titleCaption", 2, "Title:"), box("titleBox", 2, 22, 41, 0, core::kLongestTitle),
            caption("kindCaption", 3, "Kind:"), choices("kindChoice", 3, 1),
            caption("dueDateCaption", 4, "Due date:"), box("dueDateBox", 4, 22, 11, 2),
            caption("dueDateHint", 4, "YYYY-MM-DD", 35, 12),
            caption("dueOdometerCaption", 5, "Due at odometer:"), box("dueOdometerBox", 5, 22, 11, 3),
            caption("dueOdometerHint", 5, "miles", 35, 6),
            caption("triggerCaption", 6, "With both:"), choices("triggerChoice", 6, 4),
            caption("everyCaption", 7, "Every:"), box("everyMonthsBox", 7, 22, 6, 5),
            caption("everyMonthsHint", 7, "months", 29, 7), box("everyMilesBox", 7, 37, 8, 6),
            caption("everyMilesHint", 7, "miles", 46, 6),
            caption("scheduleCaption", 8, "Counted:"), choices("scheduleChoice", 8, 7),
            caption("warnCaption", 9, "Warn before:"), box("warnDaysBox", 9, 22, 6, 8),
            caption("warnDaysHint", 9, "days", 29, 5), box("warnMilesBox", 9, 37, 8, 9),
            caption("warnMilesHint", 9, "miles", 46, 6),
            {.name = "hint", .top = 11, .left = 2, .height = 2, .width = 62, .back = 5, .fore = 7,
             .caption = "Leave out what does not apply. Space gives the next choice of Kind, With both and Counted."},
            ok,
            cancel,
        },
    };
}

// The order here is the order in which clicks step through the kinds. Every kind a stored reminder
// can have must be listed: load looks up its position, and a kind not found would give
// kKinds.size(), one past the last caption.
constexpr std::array kKinds{core::ReminderKind::Service, core::ReminderKind::Inspection, core::ReminderKind::Insurance,
                            core::ReminderKind::Tax, core::ReminderKind::Other};
// Positions carry meaning: 0 is DueTrigger::First and 1 is DueTrigger::Later, in load and in typed
// alike. Reordering the texts alone would save the opposite of what is shown.
constexpr std::array<const char*, 2> kTriggers{"whichever comes first", "only once both have come"};
// Likewise 0 is Schedule::FromCompletion and 1 is Schedule::Fixed.
constexpr std::array<const char*, 2> kSchedules{"from each completion", "on a fixed schedule"};

// One per loaded instance: the reminder changed (0: a new one), the choices
// made and the controls.
struct View {
    int32_t number = 0;
    // The whole record as read from the book, kept so that typed can start from it; empty for a
    // new reminder.
    std::optional<core::Reminder> stored;
    // Positions in kKinds, kTriggers and kSchedules. They, not the button captions, are what typed
    // reads.
    size_t kind = 0, trigger = 0, schedule = 0;
    toolkit::Form* form = nullptr;
    // Borrowed from the form and null until take has run, which must come before load, showChoices
    // or save.
    toolkit::Control *vehicle = nullptr, *title = nullptr, *kindChoice = nullptr, *dueDate = nullptr,
                     *dueOdometer = nullptr, *triggerChoice = nullptr, *everyMonths = nullptr,
                     *everyMiles = nullptr, *scheduleChoice = nullptr, *warnDays = nullptr, *warnMiles = nullptr;

    void take(toolkit::Form& f) {
        form = &f;
        vehicle = &f.control("vehicleLine");
        title = &f.control("titleBox");
        kindChoice = &f.control("kindChoice");
        dueDate = &f.control("dueDateBox");
        dueOdometer = &f.control("dueOdometerBox");
        triggerChoice = &f.control("triggerChoice");
        everyMonths = &f.control("everyMonthsBox");
        everyMiles = &f.control("everyMilesBox");
        scheduleChoice = &f.control("scheduleChoice");
        warnDays = &f.control("warnDaysBox");
        warnMiles = &f.control("warnMilesBox");
    }

    // To be called after any change to the three positions, since the captions do not follow by
    // themselves.
    void showChoices() {
        kindChoice->setCaption(std::string(core::kindName(kKinds[kind])));
        triggerChoice->setCaption(kTriggers[trigger]);
        scheduleChoice->setCaption(kSchedules[schedule]);
    }
};

// An interval of 0 means no recurrence, so it shows as an empty field, which typed turns back into
// 0.
std::string numberText(int32_t n) { return n > 0 ? std::to_string(n) : ""; }

// A field's text without the blanks around it.
std::string trimmed(const toolkit::Control& box) {
    std::string text = box.text();
    // For a text of blanks only, the search gives npos and min cuts it to the size, so everything
    // goes. The next line then finds npos again, and npos + 1 wraps to 0, a harmless erase of an
    // empty string.
    text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The fields of the reminder being changed, or a new one's defaults.
void load(Env& env, View& v, int32_t number) {
    v.number = number;
    const std::string odometer = std::to_string(env.state.vehicle.odometer);
    v.vehicle->setCaption(toolkit::escapeAccessKeys(env.state.vehicle.name) + ", odometer " + odometer + " miles");
    core::Reminder r;
    if (number != 0) {
        // The result is not looked at: whether the read failed or no reminder has this number,
        // v.stored stays empty and the check below closes the window.
        reminderChanged(env, [&] {
            for (const core::Reminder& each : core::readReminderBook("."))
                if (each.number == number) v.stored = each;
        });
        if (!v.stored) {
            env.tk.unload(*v.form);
            return;
        }
        r = *v.stored;
        v.form->setCaption("Change Reminder " + std::to_string(number));
    }
    // The book holds titles in UTF-8 and the screen shows code page 437; typed converts the other
    // way.
    prefill(*v.title, core::cp437::fromUtf8(r.title));
    v.kind = static_cast<size_t>(std::find(kKinds.begin(), kKinds.end(), r.kind) - kKinds.begin());
    v.trigger = r.trigger == core::DueTrigger::Later ? 1 : 0;
    v.schedule = r.schedule == core::Schedule::Fixed ? 1 : 0;
    v.showChoices();
    prefill(*v.dueDate, r.dueDate ? core::isoDate(*r.dueDate) : "");
    prefill(*v.dueOdometer, r.dueOdometer ? std::to_string(*r.dueOdometer) : "");
    prefill(*v.everyMonths, numberText(r.everyMonths));
    prefill(*v.everyMiles, numberText(r.everyMiles));
    // Margins go through to_string, not numberText, so a margin of 0 shows as "0" instead of an
    // empty field.
    prefill(*v.warnDays, std::to_string(r.warnDays));
    prefill(*v.warnMiles, std::to_string(r.warnMiles));
}

// A number field: empty, or a whole number of at least `least`; false,
// told, for anything else.
bool readNumber(Env& env, const toolkit::Control& box, const char* field, int32_t least, std::optional<int32_t>& out) {
    const std::string typed = trimmed(box);
    std::string why;
    out = typed.empty() ? std::nullopt : core::wholeNumber(typed, least, &why);
    // True for an empty field or a number that was read; refusedField is reached only when
    // something was typed that wholeNumber did not take. An empty field leaves `out` empty, and
    // the caller decides what that means.
    return typed.empty() || out || refusedField(env, field, typed, why);
}

// Works as readNumber does, but `out` is the reminder's own due date, so emptying the box removes
// a date that was stored.
bool readDate(Env& env, const toolkit::Control& box, std::optional<core::CalendarDate>& out) {
    const std::string typed = trimmed(box);
    std::string why;
    out = typed.empty() ? std::nullopt : core::parseIsoDate(typed, &why);
    return typed.empty() || out || refusedField(env, "Due date", typed, why);
}

// A recurrence without its first due date or reading falls due one
// interval from today or from the odometer now.
bool firstDue(Env& env, core::Reminder& r) {
    const core::FirstDueProblem problem = core::setFirstDue(r, reminderDay(env), env.state.vehicle.odometer);
    const std::string why(core::firstDueReason(problem));
    switch (problem) {
        case core::FirstDueProblem::None: return true;
        case core::FirstDueProblem::OdometerReadsZero:
            env.tk.msgBox("The vehicle's odometer reads 0: type the first due reading.", 0, "");
            return false;
        case core::FirstDueProblem::DateAfterTheCalendar:
            // The refusal names the interval, not the due date, because the date was left empty
            // and the interval is what the user has to shorten.
            return refusedField(env, "Every (months)", numberText(r.everyMonths), why);
        case core::FirstDueProblem::ReadingBeyond32Bits:
            return refusedField(env, "Every (miles)", numberText(r.everyMiles), why);
    }
    // Reached only by a value outside the cases above; it counts as refused, so nothing is saved.
    return false;
}

// The reminder as the fields give it; nothing, told, when a field cannot
// be taken.
std::optional<core::Reminder> typed(Env& env, const View& v) {
    // Starting from the stored record keeps whatever this form has no field for. It is a copy, so
    // a refusal further down leaves v.stored as it was.
    core::Reminder r = v.stored.value_or(core::Reminder{});
    r.slot = v.stored ? v.stored->slot : currentSlot(env);
    r.title = core::cp437::toUtf8(trimmed(*v.title));
    r.kind = kKinds[v.kind];
    r.trigger = v.trigger == 1 ? core::DueTrigger::Later : core::DueTrigger::First;
    r.schedule = v.schedule == 1 ? core::Schedule::Fixed : core::Schedule::FromCompletion;
    std::optional<int32_t> odometer, months, miles, days, margin;
    // The || stops at the first field refused, so the user gets one message at a time, from the
    // top of the form down. Due readings and margins may be 0, but intervals start at 1, because 0
    // is how the record says there is none.
    if (!readDate(env, *v.dueDate, r.dueDate) || !readNumber(env, *v.dueOdometer, "Due at odometer", 0, odometer) ||
        !readNumber(env, *v.everyMonths, "Every (months)", 1, months) ||
        !readNumber(env, *v.everyMiles, "Every (miles)", 1, miles) ||
        !readNumber(env, *v.warnDays, "Warn before (days)", 0, days) ||
        !readNumber(env, *v.warnMiles, "Warn before (miles)", 0, margin))
        return std::nullopt;
    // Stays optional: an empty box means no due reading, which differs from a reading of 0.
    r.dueOdometer = odometer;
    r.everyMonths = months.value_or(0);
    r.everyMiles = miles.value_or(0);
    r.warnDays = days.value_or(0);
    r.warnMiles = margin.value_or(0);
    // Must come after the intervals are stored in r, since the first due date or reading is worked
    // out from them.
    if (!firstDue(env, r)) return std::nullopt;
    return r;
}

void save(Env& env, View& v, ReminderChoice& choice) {
    std::optional<core::Reminder> r = typed(env, v);
    if (!r) return;
    // A copy, so v.number stays 0 if adding fails and a second OK adds again instead of changing a
    // reminder that does not exist.
    int32_t number = v.number;
    if (!reminderChanged(env, [&] {
            if (number == 0) number = core::addReminder(".", *r, env.files);
            else core::changeReminder(".", *r, env.files);
        }))
        return;
    showRemindersAfresh(env, choice, FormId::ReminderEntry, number);
}

}  // namespace

// The handlers share one View through the shared_ptr, which keeps it alive as long as they are;
// env is held by reference and must outlive the form. choice->number is read when the window
// loads, so it has to be set before the window is shown.
toolkit::FormDefinition reminderEntryForm(Env& env, const std::shared_ptr<ReminderChoice>& choice) {
    auto v = std::make_shared<View>();
    // Makes a click handler that steps one position and wraps at the end: with five kinds,
    // position 4 gives (4 + 1) % 5 = 0.
    auto next = [v](size_t View::*field, size_t count) {
        return [v, field, count](toolkit::EventArgs&) {
            (*v).*field = ((*v).*field + 1) % count;
            v->showChoices();
        };
    };
    return {.layout = layout(),
            .bindings = {
                {"", toolkit::Event::Load, [&env, v, choice](toolkit::EventArgs&) { load(env, *v, choice->number); }},
                {"kindChoice", toolkit::Event::Click, next(&View::kind, kKinds.size())},
                {"triggerChoice", toolkit::Event::Click, next(&View::trigger, kTriggers.size())},
                {"scheduleChoice", toolkit::Event::Click, next(&View::schedule, kSchedules.size())},
                {"okButton", toolkit::Event::Click, [&env, v, choice](toolkit::EventArgs&) { save(env, *v, *choice); }},
                {"cancelButton", toolkit::Event::Click, [&env](toolkit::EventArgs&) { env.tk.unload(FormId::ReminderEntry); }},
            },
            .bind = [v](toolkit::Form& f) { v->take(f); }};
}

}  // namespace forms
