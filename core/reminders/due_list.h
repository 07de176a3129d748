#pragma once
// Every reminder of a data directory with where it stands today: what
// --due prints, and what the Reminders form and the main menu's notice
// line show.
#include <cstdint>
#include <string>
#include <vector>

#include "core/numbers/calendar.h"
#include "core/reminders/reminder.h"
#include "core/reminders/reminder_state.h"

namespace core {

struct DueEntry {
    Reminder reminder;
    bool hasVehicle = false;  // false: its slot holds no vehicle (deleted outside pxm)
    std::string vehicle;      // the vehicle's name as its file holds it (code page 437)
    int32_t odometer = 0;     // its odometer as its file holds it
    ReminderStatus status;
};

// The entries of `reminders` for the vehicles of `dataDir` on `today`,
// most urgent first: by state (due, soon, unknown, ok, done), then the
// nearer date (the due date, or the projected one), then the number. Each
// vehicle file is read once; history.csv's end only when a reminder
// counts miles. Throws DataFileError for a file that cannot be read.
std::vector<DueEntry> dueEntries(const std::string& dataDir, const std::vector<Reminder>& reminders,
                                 CalendarDate today);

// The same for the reminders readReminderBook reads.
std::vector<DueEntry> dueEntries(const std::string& dataDir, CalendarDate today);

// True for an entry that calls for attention: due or soon, on a vehicle.
bool callsForAttention(const DueEntry& e);

}  // namespace core
