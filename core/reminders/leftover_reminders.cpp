#include "core/reminders/leftover_reminders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/history/history.h"
#include "core/history/history_lines.h"
#include "core/reminders/reminder_book.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

// True only when the slot's file is surely gone or empty: a file that
// cannot be looked at keeps its reminders.
bool vehicleGone(const std::string& dataDir, int slot) {
    struct stat info {};
    if (::stat(inDirectory(dataDir, slotFileName(slot)).c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode) && info.st_size == 0;
}

// The vehicle the history last names in `slot`, for the deletion lines;
// "" when it names none, or cannot be read: the deletion does not wait on it.
std::string lastNameIn(const std::string& dataDir, int slot) {
    const std::string number = std::to_string(slot);
    std::string name;
    try {
        OpenHistory(inDirectory(dataDir, kHistoryFileName)).forEachRow([&](const CsvRecord& row) {
            if (row[kSlot] == number && !row[kVehicle].empty()) name = row[kVehicle];
        });
    } catch (const DataFileError&) {
        return "";
    }
    return name;
}

}  // namespace

std::size_t deleteLeftoverRemindersOf(const std::string& dataDir, int slot, CalendarDate today, std::time_t now,
                                      const FileOps& ops) {
    const std::vector<Reminder> reminders = readReminderBook(dataDir);
    if (std::none_of(reminders.begin(), reminders.end(), [&](const Reminder& r) { return r.slot == slot; })) return 0;
    return deleteRemindersOfSlot(dataDir, slot, lastNameIn(dataDir, slot), today, now, ops);
}

std::vector<int> leftoverSlots(const std::string& dataDir) {
    std::set<int> gone;
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (vehicleGone(dataDir, slot)) gone.insert(slot);
    // Every slot holds a vehicle: no reminder can be left over.
    if (gone.empty()) return {};
    std::set<int> slots;
    for (const Reminder& r : readReminderBook(dataDir))
        if (gone.contains(r.slot)) slots.insert(r.slot);
    return {slots.begin(), slots.end()};
}

}  // namespace core
