// forms/reminders.cpp — the Reminders window: the current vehicle's service
// reminders, most urgent first, with Add, Change, Delete and Done.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/files/file_failure.h"
#include "core/reminders/due_list.h"
#include "core/reminders/due_text.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/reminders_file.h"
#include "core/text/cp437.h"
#include "forms/forms.h"
#include "forms/reminder_changes.h"
#include "forms/vehicle_save.h"

namespace forms {
namespace {

using toolkit::Align;
using toolkit::Kind;
using toolkit::LineStyle;

// The list: a reminder's number, state and title on its first row, what it
// waits for on the rows below, indented to the title.
constexpr size_t kIndent = 14;
constexpr const char* kHeader = " No.  State   Title, and what it waits for";

toolkit::FormLayout layout() {
    auto button = [](const char* name, const char* caption, int left, int tab) {
        return toolkit::ControlLayout{.name = name, .kind = Kind::Button, .top = 16, .left = left, .height = 3,
                                      .width = 14, .back = 7, .fore = 0, .caption = caption, .tabIndex = tab};
    };
    toolkit::ControlLayout exit = button("exitButton", "&Exit", 62, 5);
    exit.isCancel = true;
    return {
        .form = FormId::Reminders,
        .caption = "Service Reminders",
        .top = 1,
        .left = 0,
        .height = 22,
        .width = 80,
        .back = 5,
        .fore = 0,
        .border = toolkit::FormBorder::Sizable,
        .controls = {
            {.name = "vehicleLine", .top = 0, .left = 1, .height = 1, .width = 76, .back = 5, .fore = 11,
             .align = Align::Center},
            {.name = "header", .top = 1, .left = 1, .height = 1, .width = 76, .back = 5, .fore = 14,
             .caption = kHeader},
            {.name = "list", .kind = Kind::TextBox, .top = 2, .left = 0, .height = 13, .width = 78, .back = 1,
             .fore = 15, .border = LineStyle::Single, .multiLine = true, .readOnly = true},
            {.name = "othersLine", .top = 15, .left = 1, .height = 1, .width = 76, .back = 5, .fore = 11},
            button("addButton", "&Add", 1, 1),
            button("changeButton", "&Change", 16, 2),
            button("deleteButton", "De&lete", 31, 3),
            button("doneButton", "&Done", 46, 4),
            exit,
            {.name = "hint", .top = 19, .left = 1, .height = 1, .width = 76, .back = 5, .fore = 7,
             .align = Align::Center, .caption = "Up and Down or a click choose a reminder; Alt and a letter a button"},
        },
    };
}

// The rows of the chosen reminder picked out: those of the one the caret is on.
class ChosenRows : public toolkit::TextMarks {
public:
    ChosenRows(const toolkit::Control& list, std::vector<size_t> owners) : list_(list), owners_(std::move(owners)) {}
    void marks(size_t line, size_t from, size_t columns, std::vector<std::pair<size_t, size_t>>& spans) const override {
        const size_t caret = list_.buffer().caretLine();
        if (line < owners_.size() && caret < owners_.size() && owners_[line] == owners_[caret])
            spans.emplace_back(from, from + columns);
    }

private:
    const toolkit::Control& list_;
    std::vector<size_t> owners_;  // by line, the index of the reminder it shows
};

// One per loaded instance: the controls, the reminders listed, and for each
// line of the list the index of the reminder it shows.
struct View {
    toolkit::Form* form = nullptr;
    toolkit::Control* vehicle = nullptr;
    toolkit::Control* list = nullptr;
    toolkit::Control* others = nullptr;
    std::vector<core::DueEntry> listed;
    std::vector<size_t> owners;

    void take(toolkit::Form& f) {
        form = &f;
        vehicle = &f.control("vehicleLine");
        list = &f.control("list");
        others = &f.control("othersLine");
    }
};

// `text` padded with blanks to `width`, so that a chosen row is picked out
// across the whole list.
std::string padded(std::string text, size_t width) {
    return text.size() < width ? text.append(width - text.size(), ' ') : text;
}

// A reminder's rows: its number, state and title; then what it waits for,
// its parts (the date's, the reading's, the intervals missed) on as few
// rows as hold them.
std::vector<std::string> rowsOf(const core::DueEntry& e, core::CalendarDate today, size_t width) {
    char head[16];
    std::snprintf(head, sizeof head, "%4d  %-7s ", static_cast<int>(e.reminder.number),
                  std::string(core::stateName(e.status.state)).c_str());
    std::vector<std::string> rows{padded(head + core::cp437::fromUtf8(e.reminder.title), width)};
    const std::string detail = core::cp437::fromUtf8(core::dueDetail(e, today));
    std::string row;
    for (size_t at = 0; at <= detail.size();) {
        const size_t end = std::min(detail.find("; ", at), detail.size());
        const std::string part = detail.substr(at, end - at);
        if (!row.empty() && kIndent + row.size() + 2 + part.size() > width) {
            rows.push_back(padded(std::string(kIndent, ' ') + row, width));
            row.clear();
        }
        row += (row.empty() ? "" : "; ") + part;
        at = end + 2;
    }
    rows.push_back(padded(std::string(kIndent, ' ') + row, width));
    return rows;
}

// "Other vehicles: 2 due or soon (Red car, Grey bus)", or "".
std::string othersText(const std::vector<core::DueEntry>& entries, int slot, size_t width) {
    size_t count = 0;
    std::vector<std::string> names;
    for (const core::DueEntry& e : entries) {
        if (e.reminder.slot == slot || !core::callsForAttention(e)) continue;
        ++count;
        if (std::find(names.begin(), names.end(), e.vehicle) == names.end()) names.push_back(e.vehicle);
    }
    if (count == 0) return "";
    std::string vehicles;
    for (const std::string& name : names) vehicles += (vehicles.empty() ? "" : ", ") + name;
    std::string text = "Other vehicles: " + std::to_string(count) + " due or soon (" + vehicles + ")";
    return text.size() > width ? text.substr(0, width - 4) + " ..." : text;
}

// The current vehicle's reminders read afresh, and the list's rows, with
// the caret on reminder `chosen` (else on the first).
void fill(Env& env, View& v, int32_t chosen) {
    const core::CalendarDate today = reminderDay(env);
    const int slot = currentSlot(env);
    v.vehicle->setCaption("Current Vehicle: " + toolkit::escapeAccessKeys(env.state.vehicle.name));
    v.listed.clear();
    v.owners.clear();
    std::vector<core::DueEntry> entries;
    std::string unread;
    try {
        entries = core::dueEntries(".", today);
    } catch (const core::ReminderFileError& e) {
        unread = core::cp437::fromUtf8(e.what());
    } catch (const core::DataFileError& e) {
        unread = "The reminders could not be read: " + e.failure() + " (" + e.file() + ")";
    }
    for (const core::DueEntry& e : entries)
        if (e.reminder.slot == slot) v.listed.push_back(e);
    const toolkit::TextView view = toolkit::textViewOf(v.list->layout());
    std::string text;
    size_t first = 0, last = 0;  // the chosen reminder's rows
    for (size_t i = 0; i < v.listed.size(); ++i) {
        const bool isChosen = v.listed[i].reminder.number == chosen;
        if (isChosen) first = v.owners.size();
        for (const std::string& row : rowsOf(v.listed[i], today, static_cast<size_t>(view.width))) {
            text += (text.empty() ? "" : "\r") + row;
            v.owners.push_back(i);
        }
        if (isChosen) last = v.owners.size() - 1;
    }
    if (!unread.empty()) text = "The reminders cannot be read until reminders.csv is put right.";
    else if (v.listed.empty()) text = "This vehicle has no reminders yet: Add sets one up.";
    v.list->setText(text);
    v.list->setMarks(std::make_shared<ChosenRows>(*v.list, v.owners));
    // The whole of the chosen reminder in view, the caret on its first row.
    for (size_t line : {last, first}) {
        v.list->buffer().placeCaret(line, 0);
        v.list->buffer().follow(static_cast<size_t>(view.height), static_cast<size_t>(view.width));
    }
    v.others->setCaption(toolkit::escapeAccessKeys(othersText(entries, slot, 76)));
    if (!unread.empty()) env.tk.msgBox(toolkit::escapeAccessKeys(unread) + ".", 0, "");
}

// The reminder on the caret's line; nothing, told, when none is listed.
const core::DueEntry* chosenEntry(Env& env, const View& v) {
    const size_t line = v.list->buffer().caretLine();
    if (line < v.owners.size()) return &v.listed[v.owners[line]];
    env.tk.msgBox("There is no reminder to choose: Add sets one up.", 0, "");
    return nullptr;
}

// The entry or completion window, made afresh for `number` (0: a new one).
void open(Env& env, ReminderChoice& choice, FormId form, int32_t number) {
    choice.number = number;
    env.tk.unload(form);
    env.tk.show(form);
}

void addReminder(Env& env, View&, ReminderChoice& choice) {
    if (!refusedInClosedYear(env)) open(env, choice, FormId::ReminderEntry, 0);
}

void changeReminder(Env& env, View& v, ReminderChoice& choice) {
    const core::DueEntry* e = chosenEntry(env, v);
    if (e && !refusedInClosedYear(env)) open(env, choice, FormId::ReminderEntry, e->reminder.number);
}

void markDone(Env& env, View& v, ReminderChoice& choice) {
    const core::DueEntry* e = chosenEntry(env, v);
    if (e && !refusedInClosedYear(env)) open(env, choice, FormId::ReminderDone, e->reminder.number);
}

void deleteChosen(Env& env, View& v, ReminderChoice& choice) {
    const core::DueEntry* e = chosenEntry(env, v);
    if (!e || refusedInClosedYear(env)) return;
    const int32_t number = e->reminder.number;
    const std::string title = toolkit::escapeAccessKeys(core::cp437::fromUtf8(e->reminder.title));
    if (env.tk.msgBox("Reminder " + std::to_string(number) + ", " + title + ", will be deleted...", 1, "Delete") != 1)
        return;
    // The reminder below it is chosen next, or the one above at the end.
    const size_t index = v.owners[v.list->buffer().caretLine()];
    const size_t next = index + 1 < v.listed.size() ? index + 1 : index - std::min<size_t>(index, 1);
    const int32_t then = v.listed[next].reminder.number;
    const std::time_t now = env.clock();
    if (reminderChanged(env, [&] {
            core::deleteReminder(".", number, currentVehicleName(env), reminderDay(env), now, env.files);
        }))
        showRemindersAfresh(env, choice, FormId::Reminders, then);
}

// Back to the main menu; the list opens on the most urgent next time.
void leave(Env& env, View&, ReminderChoice& choice) {
    choice.number = 0;
    env.tk.unload(FormId::ReminderEntry);
    env.tk.unload(FormId::ReminderDone);
    env.tk.unload(FormId::Reminders);
    env.tk.show(FormId::MainMenu);
}

}  // namespace

toolkit::FormDefinition remindersForm(Env& env, const std::shared_ptr<ReminderChoice>& choice) {
    auto v = std::make_shared<View>();
    auto on = [&env, v, choice](void (*action)(Env&, View&, ReminderChoice&)) {
        return [&env, v, choice, action](toolkit::EventArgs&) { action(env, *v, *choice); };
    };
    auto exit = on(leave);
    return {.layout = layout(),
            .bindings = {
                {"", toolkit::Event::Load, [&env, v, choice](toolkit::EventArgs&) { fill(env, *v, choice->number); }},
                {"", toolkit::Event::CloseCommand, exit},
                {"addButton", toolkit::Event::Click, on(addReminder)},
                {"changeButton", toolkit::Event::Click, on(changeReminder)},
                {"deleteButton", toolkit::Event::Click, on(deleteChosen)},
                {"doneButton", toolkit::Event::Click, on(markDone)},
                {"exitButton", toolkit::Event::Click, exit},
            },
            .bind = [v](toolkit::Form& f) { v->take(f); }};
}

}  // namespace forms
