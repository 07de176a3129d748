#pragma once
// What every form's handlers work with: the program state, the toolkit, and
// the services of the platform layer. Forms meet only through these.
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/files/file_ops.h"
#include "core/numbers/calendar.h"
#include "core/numbers/numbers.h"
#include "core/vehicles/state.h"
#include "forms/form_ids.h"
#include "printing/printer.h"
#include "toolkit/desktop.h"
#include "toolkit/input.h"

namespace forms {

struct Env {
    core::ProgramState& state;
    toolkit::Desktop& tk;
    toolkit::Bell& bell;
    printing::Printer& printer;
    core::Separators separators;
    // The time now: the printed summary's date, each history line's time.
    std::function<std::time_t()> clock;
    // The system calls of every save and history line.
    const core::FileOps& files;
    // The day the reminders take for today when one is pinned ($PXM_TODAY).
    std::optional<core::CalendarDate> pinnedDay{};
    // What the start mended before the screen was taken (a close of a year
    // cut short, say), one line each; the main menu shows them once.
    std::vector<std::string> startNotes{};
};

// The reminders' today: the pinned day, else the local date of the clock.
inline core::CalendarDate reminderDay(const Env& env) {
    return env.pinnedDay ? *env.pinnedDay : core::localDate(env.clock());
}

// Registers every form of the program with the toolkit by its handle.
void registerForms(Env& env);

}  // namespace forms
