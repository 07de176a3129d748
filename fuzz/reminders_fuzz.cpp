// Any bytes as reminders.csv: reading gives reminders or a refusal naming
// the line, never a crash; what is read is written back to the same
// reminders; each one's state on any day and reading is worked out, and a
// completion re-arms it to a reminder the file can hold.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/reminders/dates.h"
#include "core/reminders/reminder_state.h"
#include "core/reminders/reminders_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<core::Reminder> reminders;
    try {
        reminders = core::parseReminders(text, "reminders.csv");
    } catch (const core::ReminderFileError& e) {
        if (std::string(e.what()).rfind("reminders.csv: line ", 0) != 0) std::abort();
        return 0;
    }
    if (core::parseReminders(core::remindersText(reminders), "reminders.csv") != reminders) std::abort();
    std::vector<core::Reminder> rearmed;
    for (const core::Reminder& r : reminders) {
        for (const core::CalendarDate today : {core::CalendarDate{1, 1, 1}, core::CalendarDate{2026, 3, 15},
                                               core::CalendarDate{9999, 12, 31}}) {
            for (const int32_t odometer : {0, 1, 35000, INT32_MAX}) {
                for (const std::optional<double> perDay : {std::optional<double>(), std::optional<double>(0.01),
                                                           std::optional<double>(1e9)}) {
                    const core::ReminderStatus s = core::reminderStatus(r, today, odometer, perDay);
                    if (s.missed < 0) std::abort();
                }
            }
        }
        const core::CalendarDate day = r.dueDate.value_or(core::CalendarDate{2026, 3, 15});
        rearmed.push_back(core::rearmed(r, {day, r.dueOdometer.value_or(100), "done"}, "chain"));
        if (!core::reminderProblem(rearmed.back()).empty()) std::abort();
    }
    if (core::parseReminders(core::remindersText(rearmed), "reminders.csv") != rearmed) std::abort();
    return 0;
}
