// --done=ID: reminder ID recorded as done (on --date or today, at
// --odometer or the vehicle's odometer, with --note) and re-armed, and its
// line printed as it now stands.
#include <algorithm>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/outputs/circumstances.h"
#include "app/outputs/outputs.h"
#include "app/outputs/reminder_refusals.h"
#include "core/reminders/due_list.h"
#include "core/reminders/due_text.h"
#include "core/text/cp437.h"
#include "core/vehicles/data_dir_files.h"

namespace app::outputs {

bool done(const Options& options) {
    const std::optional<core::CalendarDate> day = reminderToday();
    if (!day) return false;
    // These checks come before the reminder book is read or changed, so a refusal here leaves it
    // as it was.
    if (!core::usableDirectory("", std::cerr) || refusedInClosedYear()) return false;
    const ReminderOptions& o = options.reminder;
    return told([&] {
        const std::vector<core::Reminder> reminders = core::readReminderBook("");
        const auto r = std::find_if(reminders.begin(), reminders.end(),
                                    [&](const core::Reminder& each) { return each.number == o.done; });
        if (r == reminders.end()) throw core::ReminderRefused("no reminder " + std::to_string(o.done));
        // The slot comes from the reminder found, not from the command line; the end() test above
        // must stay ahead of this dereference.
        const core::VehicleRecord vehicle = vehicleOf(r->slot);
        const core::Completion completion{o.date.value_or(*day), o.odometer.value_or(vehicle.odometer),
                                          o.note.value_or("")};
        // Zero is refused only when it came from the vehicle's record and the reminder has a due
        // reading. With the vehicle at 0, a reminder due by date alone goes through, and so does
        // an explicit reading of 0 as far as this test goes.
        if (!o.odometer && completion.odometer <= 0 && r->dueOdometer)
            throw core::ReminderRefused("the odometer of slot " + std::to_string(r->slot) +
                                        " reads 0: give the reading with '--odometer'");
        const std::string name = core::cp437::toUtf8(vehicle.name);
        // The completion carries its own date, while *day stays the run's today: with --date set a
        // week back, the two differ by seven days.
        const core::Reminder updated = core::completeReminder("", o.done, completion, name, *day, std::time(nullptr));
        // The list holds just the updated reminder, so front() below is its entry, with the due
        // line worked out from the state after completion.
        const std::vector<core::DueEntry> entries = core::dueEntries("", {updated}, *day);
        std::cout << core::dueLine(entries.front(), *day) << '\n';
        return true;
    });
}

}  // namespace app::outputs
