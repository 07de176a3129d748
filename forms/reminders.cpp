// forms/reminders.cpp — the Reminders window: the current vehicle's service
// reminders, most urgent first, with Add, Change, Delete and Done.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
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

// The list's columns: number, state, title, then what the reminder waits for.
constexpr int kTitleWidth = 24;
constexpr const char* kHeader = " No.  State   Title                    When";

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
            {.name = "vehicleLine", .top = 0, .left = 16, .height = 3, .width = 46, .back = 5, .fore = 11,
             .border = LineStyle::Single, .align = Align::Center},
            {.name = "header", .top = 3, .left = 1, .height = 1, .width = 76, .back = 5, .fore = 14,
             .caption = kHeader},
            {.name = "list", .kind = Kind::TextBox, .top = 4, .left = 0, .height = 11, .width = 78, .back = 1,
             .fore = 15, .border = LineStyle::Single, .multiLine = true, .readOnly = true},
            {.name = "othersLine", .top = 15, .left = 1, .height = 1, .width = 76, .back = 5, .fore = 11},
            button("addButton", "&Add", 1, 1),
            button("changeButton", "&Change", 16, 2),
            button("deleteButton", "De&lete", 31, 3),
            button("doneButton", "&Done", 46, 4),
            exit,
            {.name = "hint", .top = 19, .left = 1, .height = 1, .width = 76, .back = 5, .fore = 7,
             .align = Align::Center, .caption = "Up and Down choose a reminder, Alt and a letter the button"},
        },
    };
}

// The list's chosen line picked out: the one the caret is on.
class ChosenLine : public toolkit::TextMarks {
public:
    ChosenLine(const toolkit::Control& list, size_t lines) : list_(list), lines_(lines) {}
    void marks(size_t line, size_t from, size_t columns, std::vector<std::pair<size_t, size_t>>& spans) const override {
        if (line < lines_ && line == list_.buffer().caretLine()) spans.emplace_back(from, from + columns);
    }

private:
    const toolkit::Control& list_;
    size_t lines_;
};

// One per loaded instance: the controls, and the reminders listed, by line.
struct View {
    toolkit::Form* form = nullptr;
    toolkit::Control* vehicle = nullptr;
    toolkit::Control* list = nullptr;
    toolkit::Control* others = nullptr;
    std::vector<core::DueEntry> listed;

    void take(toolkit::Form& f) {
        form = &f;
        vehicle = &f.control("vehicleLine");
        list = &f.control("list");
        others = &f.control("othersLine");
    }
};

// `text` cut or padded to `width` cells; a cut shows as "..".
std::string fitted(std::string text, size_t width) {
    if (text.size() > width) return text.substr(0, width - 2) + "..";
    return text.append(width - text.size(), ' ');
}

// A reminder's line of the list, as wide as the list at least, so that the
// chosen one is picked out across the whole row.
std::string listLine(const core::DueEntry& e, core::CalendarDate today, size_t width) {
    char head[24];
    std::snprintf(head, sizeof head, "%4d  %-7s ", static_cast<int>(e.reminder.number),
                  std::string(core::stateName(e.status.state)).c_str());
    std::string line = head + fitted(core::cp437::fromUtf8(e.reminder.title), kTitleWidth) + " " +
                       core::cp437::fromUtf8(core::dueDetail(e, today));
    return line.size() < width ? line.append(width - line.size(), ' ') : line;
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

// The current vehicle's reminders read afresh; the list's lines, with the
// caret on reminder `chosen` (else on the first).
void fill(Env& env, View& v, int32_t chosen) {
    const core::CalendarDate today = reminderDay(env);
    const int slot = currentSlot(env);
    v.vehicle->setCaption("Current Vehicle: " + toolkit::escapeAccessKeys(env.state.vehicle.vehname));
    v.listed.clear();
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
    const size_t width = static_cast<size_t>(toolkit::textViewOf(v.list->layout()).width);
    std::string text;
    for (const core::DueEntry& e : v.listed) text += (text.empty() ? "" : "\r") + listLine(e, today, width);
    if (!unread.empty()) text = "The reminders cannot be read until reminders.csv is put right.";
    else if (v.listed.empty()) text = "This vehicle has no reminders yet: Add sets one up.";
    v.list->setText(text);
    v.list->setMarks(std::make_shared<ChosenLine>(*v.list, v.listed.size()));
    const auto at = std::find_if(v.listed.begin(), v.listed.end(),
                                 [&](const core::DueEntry& e) { return e.reminder.number == chosen; });
    const size_t line = at == v.listed.end() ? 0 : static_cast<size_t>(at - v.listed.begin());
    const toolkit::TextView view = toolkit::textViewOf(v.list->layout());
    v.list->editText([&](toolkit::TextBuffer& b) {
        b.placeCaret(line, 0);
        b.follow(static_cast<size_t>(view.height), static_cast<size_t>(view.width));
    });
    v.others->setCaption(toolkit::escapeAccessKeys(othersText(entries, slot, 76)));
    if (!unread.empty()) env.tk.msgBox(toolkit::escapeAccessKeys(unread) + ".", 0, "");
}

// The reminder on the caret's line; nothing, told, when none is listed.
const core::DueEntry* chosenEntry(Env& env, const View& v) {
    const size_t line = v.list->buffer().caretLine();
    if (line < v.listed.size()) return &v.listed[line];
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
    // The line below it is chosen next, or the one above at the end.
    const size_t line = v.list->buffer().caretLine();
    const size_t next = line + 1 < v.listed.size() ? line + 1 : line - std::min<size_t>(line, 1);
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
