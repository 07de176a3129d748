#pragma once
// The reminders of a data directory and the changes made to them: a
// reminder added, one done, one deleted, a vehicle's deleted with it. A
// change that records something in services.csv appends there first and
// then rewrites reminders.csv; a failure of the rewrite cuts the record
// back, and a change a kill cut short between the two (the record then
// newer than reminders.csv) is completed from the record the next time
// the reminders are read. The callers hold the data directory's lock for a
// change; reading needs none.
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files/file_ops.h"
#include "core/reminders/reminder.h"

namespace core {

// A change pxm will not make, and why (one line).
class ReminderRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reminders of `dataDir` ("" for the current directory), with what the
// completions' record holds beyond them applied. Throws ReminderFileError
// for a reminders.csv pxm cannot read, DataFileError for a file it cannot
// read at all.
std::vector<Reminder> readReminderBook(const std::string& dataDir);

// Adds `draft` as the next number, which it returns: one above any the
// data directory has used, deleted ones included. A draft that cannot be
// kept (reminderProblem) is refused.
int32_t addReminder(const std::string& dataDir, Reminder draft, const FileOps& ops = systemFileOps());

// Marks reminder `number` done as `done` on the vehicle named `vehicle`
// (UTF-8) and re-arms it, recorded at `now`; returns it as it now stands.
// Refused: no such reminder, a date after `today`, a date or an odometer
// reading before the last completion's, a reading of 0 for one that counts
// miles, a note that cannot be kept.
Reminder completeReminder(const std::string& dataDir, int32_t number, const Completion& done,
                          const std::string& vehicle, CalendarDate today, std::time_t now,
                          const FileOps& ops = systemFileOps());

// Gives reminder `changed.number` the title, kind, due date and reading,
// trigger, recurrence, schedule and margins of `changed`; its slot and its
// last completion stay. A fixed schedule given a new date or recurrence
// counts from its new due date. Returns it as stored. Refused: no such
// reminder, or one that cannot be kept (reminderProblem).
Reminder changeReminder(const std::string& dataDir, const Reminder& changed, const FileOps& ops = systemFileOps());

// Deletes reminder `number`; the record shows the deletion. Refused when
// there is no such reminder.
void deleteReminder(const std::string& dataDir, int32_t number, const std::string& vehicle, CalendarDate today,
                    std::time_t now, const FileOps& ops = systemFileOps());

// Deletes every reminder of `slot`, whose vehicle (named `vehicle`) has
// gone; returns how many. Nothing is written when it had none.
std::size_t deleteRemindersOfSlot(const std::string& dataDir, int slot, const std::string& vehicle,
                                  CalendarDate today, std::time_t now, const FileOps& ops = systemFileOps());

}  // namespace core
