/*
 * Keeps the list of reminders in step with the record of completions and deletions. Each change
 * starts from readReminderBook, which applies in memory the record lines the list lacks, and ends
 * by writing the whole list. Completions and deletions go through recordThenWrite, which appends
 * to the record first; additions and edits write the list alone. The chain value of a record line,
 * stored as a reminder's lastChain, is what shows that a completion has already been applied.
 */
#include "core/reminders/reminder_book.h"

#include <algorithm>
#include <functional>

#include "core/files/file_failure.h"
#include "core/files/file_stamp.h"
#include "core/files/paths.h"
#include "core/reminders/dates.h"
#include "core/reminders/reminders_file.h"
#include "core/reminders/services_file.h"
#include "core/reminders/whole_numbers.h"

namespace core {
namespace {

std::string remindersFile(const std::string& dataDir) { return inDirectory(dataDir, kRemindersFileName); }
std::string servicesFile(const std::string& dataDir) { return inDirectory(dataDir, kServicesFileName); }

std::vector<Reminder>::iterator find(std::vector<Reminder>& reminders, int32_t number) {
    return std::find_if(reminders.begin(), reminders.end(), [&](const Reminder& r) { return r.number == number; });
}

// The completion a record line holds; nothing when it cannot be read back.
std::optional<Completion> completionOf(const ServiceLine& line) {
    const std::optional<CalendarDate> date = parseIsoDate(line.fields[kServiceDate]);
    const std::optional<int32_t> odometer = wholeNumber(line.fields[kServiceOdometer], 0);
    if (!date || !odometer) return std::nullopt;
    return Completion{*date, *odometer, line.fields[kServiceNote]};
}

// Whether `line` is already reflected in `reminders`: a completion is
// when its reminder's last one is that line (or the reminder has gone),
// a deletion when its reminder has gone.
bool isApplied(std::vector<Reminder>& reminders, const ServiceLine& line) {
    // A line without a usable number counts as applied, so it is passed over and never reaches
    // apply.
    const std::optional<int32_t> number = wholeNumber(line.fields[kServiceNumber], 1);
    if (!number) return true;
    const auto r = find(reminders, *number);
    if (r == reminders.end()) return true;
    return line.fields[kServiceEvent] == "done" && r->lastChain == line.chain;
}

void apply(std::vector<Reminder>& reminders, const ServiceLine& line) {
    // Dereferences both results unchecked: applyPending calls this only after isApplied returned
    // false, which means the number reads and its reminder exists.
    const auto r = find(reminders, *wholeNumber(line.fields[kServiceNumber], 1));
    if (line.fields[kServiceEvent] == "deleted") {
        reminders.erase(r);
    } else if (const std::optional<Completion> done = completionOf(line)) {
        *r = rearmed(*r, *done, line.chain);
    }
}

// The lines at the record's end that `reminders` does not reflect yet (the
// last append, when a kill came before reminders.csv was rewritten), applied.
void applyPending(std::vector<Reminder>& reminders, const std::vector<ServiceLine>& tail) {
    // Walks back to the newest valid line already reflected; what follows it is pending. The stop
    // matters because a reminder remembers only its last chain: with two completions recorded and
    // the second applied, the first would look pending if it were tested alone, and would be
    // applied again.
    auto start = tail.end();
    while (start != tail.begin()) {
        const ServiceLine& line = *(start - 1);
        if (line.valid && isApplied(reminders, line)) break;
        --start;
    }
    // Goes oldest first, as each re-arming builds on the one before. The test is repeated because
    // a deletion applied in this loop makes later lines of that reminder count as applied.
    for (auto line = start; line != tail.end(); ++line)
        if (line->valid && !isApplied(reminders, *line)) apply(reminders, *line);
}

// Appends `rows`, then writes `reminders`; the append is undone when the
// write fails.
void recordThenWrite(const std::string& dataDir, const std::vector<CsvRecord>& rows,
                     const std::vector<Reminder>& reminders, const FileOps& ops,
                     const std::function<void(std::vector<Reminder>&, const ServicesAppend&)>& change) {
    const std::string services = servicesFile(dataDir);
    const ServicesAppend appended = appendServices(services, rows, ops);
    // The change is made on a copy after the append, because a completion needs the chain value
    // the append returns.
    std::vector<Reminder> changed = reminders;
    change(changed, appended);
    try {
        writeReminders(remindersFile(dataDir), changed, ops);
    } catch (const DataFileError&) {
        // Left in place, the appended lines could be taken as pending by the next read, and a
        // change reported as failed would take effect.
        undoServicesAppend(services, appended, ops);
        throw;
    }
}

// True when reminders.csv was written after the record's last line: then
// nothing is pending, and an edit made there by hand stands.
bool writtenSinceTheRecord(const std::string& dataDir) {
    const FileStamp reminders = stampOf(remindersFile(dataDir));
    const FileStamp services = stampOf(servicesFile(dataDir));
    // Without a record nothing can be pending; with a record but no reminders file, the record's
    // end is still looked at.
    if (!reminders.exists || !services.exists) return !services.exists;
    // Seconds are compared first, then nanoseconds. Equal stamps count as not newer, so the record
    // is read and isApplied sorts out what is already in.
    return std::pair(reminders.modifiedSeconds, reminders.modifiedNanoseconds) >
           std::pair(services.modifiedSeconds, services.modifiedNanoseconds);
}

}  // namespace

std::vector<Reminder> readReminderBook(const std::string& dataDir) {
    std::vector<Reminder> reminders = readReminders(remindersFile(dataDir));
    if (!writtenSinceTheRecord(dataDir)) applyPending(reminders, lastServiceLines(servicesFile(dataDir)));
    return reminders;
}

int32_t addReminder(const std::string& dataDir, Reminder draft, const FileOps& ops) {
    if (const std::string problem = reminderProblem(draft); !problem.empty()) throw ReminderRefused(problem);
    // Pending lines must be in the list before it is written: the write makes reminders.csv newer
    // than the record, and later reads then no longer look for them.
    std::vector<Reminder> reminders = readReminderBook(dataDir);
    int64_t highest = 0;
    for (const Reminder& r : reminders) highest = std::max<int64_t>(highest, r.number);
    // Numbers of deleted reminders survive only in the record, so all of it is read. With 1 and 2
    // left and a deletion of 5 recorded, the new number is 6.
    for (const ServiceLine& line : readServiceLines(servicesFile(dataDir))) {
        if (!line.valid) continue;
        if (const std::optional<int32_t> number = wholeNumber(line.fields[kServiceNumber], 1))
            highest = std::max<int64_t>(highest, *number);
    }
    if (highest >= INT32_MAX) throw ReminderRefused("every reminder number has been used");
    draft.number = static_cast<int32_t>(highest + 1);
    if (draft.schedule == Schedule::Fixed && draft.dueDate && draft.everyMonths > 0) draft.anchor = draft.dueDate;
    reminders.push_back(draft);
    writeReminders(remindersFile(dataDir), reminders, ops);
    return draft.number;
}

Reminder completeReminder(const std::string& dataDir, int32_t number, const Completion& done,
                          const std::string& vehicle, CalendarDate today, std::time_t now, const FileOps& ops) {
    std::vector<Reminder> reminders = readReminderBook(dataDir);
    const auto r = find(reminders, number);
    if (r == reminders.end()) throw ReminderRefused("no reminder " + std::to_string(number));
    if (dayNumber(done.date) > dayNumber(today))
        throw ReminderRefused("the date " + isoDate(done.date) + " is after today, " + isoDate(today));
    if (done.odometer <= 0 && r->dueOdometer)
        throw ReminderRefused("reminder " + std::to_string(number) + " counts miles: an odometer reading above 0 is needed");
    if (const std::string problem = textProblem(done.note, "note", kLongestNote); !problem.empty())
        throw ReminderRefused(problem);
    // Holds for reminders that count only dates as well: a reading of 0 after an earlier 12000 is
    // refused. An equal reading is accepted, as is the same date below.
    if (r->last && done.odometer < r->last->odometer)
        throw ReminderRefused("the odometer " + std::to_string(done.odometer) + " is below the last completion's, " +
                              std::to_string(r->last->odometer) + " on " + isoDate(r->last->date));
    if (r->last && dayNumber(done.date) < dayNumber(r->last->date))
        throw ReminderRefused("the date " + isoDate(done.date) + " is before the last completion's, " +
                              isoDate(r->last->date));
    Reminder result;
    recordThenWrite(dataDir, {completionRow(*r, vehicle, done, now)}, reminders, ops,
                    [&](std::vector<Reminder>& changed, const ServicesAppend& appended) {
                        // Searches again because `r` points into the original list and `changed`
                        // is a copy.
                        const auto it = find(changed, number);
                        *it = rearmed(*it, done, appended.chains.front());
                        result = *it;
                    });
    return result;
}

Reminder changeReminder(const std::string& dataDir, const Reminder& changed, const FileOps& ops) {
    std::vector<Reminder> reminders = readReminderBook(dataDir);
    const auto r = find(reminders, changed.number);
    if (r == reminders.end()) throw ReminderRefused("no reminder " + std::to_string(changed.number));
    Reminder next = changed;
    next.slot = r->slot;
    next.last = r->last;
    // Losing the chain value would make the last completion look pending again.
    next.lastChain = r->lastChain;
    // Editing only the title, say, must not restart the count: with an anchor of 31 January and 28
    // February now due, counting from the due date would give 28 March instead of 31 March.
    const bool sameDates = next.dueDate == r->dueDate && next.everyMonths == r->everyMonths;
    next.anchor = next.schedule == Schedule::Fixed && next.dueDate && next.everyMonths > 0
                      ? (sameDates && r->anchor ? r->anchor : next.dueDate)
                      : std::nullopt;
    // Checked after the stored fields are merged in, and before the list is touched.
    if (const std::string problem = reminderProblem(next); !problem.empty()) throw ReminderRefused(problem);
    *r = next;
    writeReminders(remindersFile(dataDir), reminders, ops);
    return next;
}

void deleteReminder(const std::string& dataDir, int32_t number, const std::string& vehicle, CalendarDate today,
                    std::time_t now, const FileOps& ops) {
    std::vector<Reminder> reminders = readReminderBook(dataDir);
    const auto r = find(reminders, number);
    if (r == reminders.end()) throw ReminderRefused("no reminder " + std::to_string(number));
    // The row is built from the reminder while it still exists; the erase then works on the copy.
    recordThenWrite(dataDir, {deletionRow(*r, vehicle, today, now)}, reminders, ops,
                    [&](std::vector<Reminder>& changed, const ServicesAppend&) { changed.erase(find(changed, number)); });
}

std::size_t deleteRemindersOfSlot(const std::string& dataDir, int slot, const std::string& vehicle,
                                  CalendarDate today, std::time_t now, const FileOps& ops) {
    std::vector<Reminder> reminders = readReminderBook(dataDir);
    std::vector<CsvRecord> rows;
    for (const Reminder& r : reminders)
        if (r.slot == slot) rows.push_back(deletionRow(r, vehicle, today, now));
    // Returns before either file is written.
    if (rows.empty()) return 0;
    // The rows go in with one append, so a failed rewrite takes them back together.
    recordThenWrite(dataDir, rows, reminders, ops, [&](std::vector<Reminder>& changed, const ServicesAppend&) {
        std::erase_if(changed, [&](const Reminder& r) { return r.slot == slot; });
    });
    return rows.size();
}

}  // namespace core
