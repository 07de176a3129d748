#pragma once
// What the Reminders window and the two it opens (a reminder's fields, its
// completion) share: the reminder they work on, the current vehicle's slot
// and name, and how a change that pxm refuses or cannot make is told.
#include <cstdint>
#include <functional>
#include <string>

#include "forms/env.h"

namespace forms {

// The reminder the entry and completion windows work on (0: the entry adds
// a new one), and the one the list shows chosen when it is made afresh.
struct ReminderChoice {
    int32_t number = 0;
};

// The current vehicle's slot, 1..5.
int currentSlot(const Env& env);
// Its name in UTF-8, as the record of completions keeps it.
std::string currentVehicleName(const Env& env);

// Runs `change`. What pxm refuses (the reason), a reminders.csv it cannot
// read (the line and field) and a file it could not write are told in a
// message box; nothing has changed then. True when the change was made.
bool reminderChanged(Env& env, const std::function<void()>& change);

// After a change: the window `done` goes, and the Reminders window is made
// afresh from the files, with reminder `number` chosen.
void showRemindersAfresh(Env& env, ReminderChoice& choice, FormId done, int32_t number);

// A field's text as it is offered for change, the caret after it.
void prefill(toolkit::Control& box, std::string text);

// "Due date '2026-02-30': February 2026 has 28 days." in a message box,
// and false; `field` as the window names it.
bool refusedField(Env& env, const std::string& field, const std::string& typed, const std::string& why);

}  // namespace forms
