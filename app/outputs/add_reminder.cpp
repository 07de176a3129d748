// --add-reminder: the reminder of --slot, --title and what follows added,
// and its number printed. A recurrence without its first due date or
// reading counts from today or from the vehicle's odometer.
#include <iostream>
#include <optional>
#include <string>

#include "app/outputs/circumstances.h"
#include "app/outputs/outputs.h"
#include "app/outputs/reminder_refusals.h"
#include "core/reminders/reminder.h"
#include "core/vehicles/data_dir_files.h"

namespace app::outputs {
namespace {

// The reminder as given, its first due date and reading where a
// recurrence sets them.
core::Reminder reminderOf(const ReminderOptions& o, core::CalendarDate today, const core::VehicleRecord& vehicle) {
    using core::ReminderRefused;
    core::Reminder r;
    r.slot = *o.slot;
    r.title = *o.title;
    r.kind = o.kind.value_or(core::ReminderKind::Service);
    r.trigger = o.trigger.value_or(core::DueTrigger::First);
    r.everyMonths = o.everyMonths.value_or(0);
    r.everyMiles = o.everyMiles.value_or(0);
    r.schedule = o.fixed ? core::Schedule::Fixed : core::Schedule::FromCompletion;
    r.dueDate = o.dueDate;
    r.dueOdometer = o.dueOdometer;
    switch (const core::FirstDueProblem problem = core::setFirstDue(r, today, vehicle.odometer)) {
        case core::FirstDueProblem::None: break;
        case core::FirstDueProblem::OdometerReadsZero:
            throw ReminderRefused("the odometer of slot " + std::to_string(r.slot) +
                                  " reads 0: give the first reading with '--due-odometer'");
        default: throw ReminderRefused(std::string(core::firstDueReason(problem)));
    }
    return r;
}

}  // namespace

bool addReminder(const Options& o) {
    const std::optional<core::CalendarDate> day = reminderToday();
    if (!day) return false;
    if (!core::usableDirectory("", std::cerr) || refusedInClosedYear()) return false;
    return told([&] {
        const core::Reminder r = reminderOf(o.reminder, *day, vehicleOf(*o.reminder.slot));
        std::cout << core::addReminder("", r) << '\n';
        return true;
    });
}

}  // namespace app::outputs
