/*
 * Joins reminders with their slots' vehicle files and the history's mileage rates, and sorts the
 * result by urgency. dueEntries makes two passes: the first loads vehicles and learns whether
 * rates are needed, the second builds the entries from what the first left in the per-slot array.
 */
#include "core/reminders/due_list.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "core/files/paths.h"
#include "core/history/history.h"
#include "core/reminders/dates.h"
#include "core/reminders/projection.h"
#include "core/reminders/reminder_book.h"
#include "core/vehicles/data_dir_files.h"

namespace core {
namespace {

// The day the entry is expected to fall due: its date, or the projected one.
int64_t expectedDay(const DueEntry& e) {
    // An entry with neither date keeps the largest day, so it sorts behind the dated ones of its
    // state.
    int64_t day = std::numeric_limits<int64_t>::max();
    if (e.reminder.dueDate) day = dayNumber(*e.reminder.dueDate);
    if (e.status.projected) day = std::min(day, dayNumber(*e.status.projected));
    return day;
}

}  // namespace

bool callsForAttention(const DueEntry& e) {
    return e.hasVehicle && (e.status.state == ReminderState::Due || e.status.state == ReminderState::Soon);
}

std::vector<DueEntry> dueEntries(const std::string& dataDir, const std::vector<Reminder>& reminders,
                                 CalendarDate today) {
    // Indexed by slot number. The outer optional says the slot was looked up, the inner whether it
    // holds a vehicle, so an empty slot is not read again for its next reminder.
    std::array<std::optional<std::optional<VehicleRecord>>, kSlotCount + 1> vehicles;
    bool countsMiles = false;
    for (const Reminder& r : reminders) {
        auto& vehicle = vehicles[static_cast<size_t>(r.slot)];
        if (!vehicle) vehicle = storedVehicle(inDirectory(dataDir, slotFileName(r.slot)));
        // A mileage reminder without a vehicle does not cause the history to be read.
        countsMiles = countsMiles || (r.dueOdometer && *vehicle);
    }
    std::array<std::optional<double>, kSlotCount + 1> rates;
    if (countsMiles) rates = recentMilesPerDay(inDirectory(dataDir, kHistoryFileName), today);
    std::vector<DueEntry> entries;
    entries.reserve(reminders.size());
    for (const Reminder& r : reminders) {
        const std::optional<VehicleRecord>& vehicle = *vehicles[static_cast<size_t>(r.slot)];
        DueEntry e{r, vehicle.has_value(), vehicle ? vehicle->name : "", vehicle ? vehicle->odometer : 0, {}};
        e.status = reminderStatus(r, today, e.odometer, rates[static_cast<size_t>(r.slot)]);
        entries.push_back(std::move(e));
    }
    // States compare by their order in ReminderState, so reordering that enum changes this list.
    std::stable_sort(entries.begin(), entries.end(), [](const DueEntry& a, const DueEntry& b) {
        if (a.status.state != b.status.state) return a.status.state < b.status.state;
        if (expectedDay(a) != expectedDay(b)) return expectedDay(a) < expectedDay(b);
        return a.reminder.number < b.reminder.number;
    });
    return entries;
}

std::vector<DueEntry> dueEntries(const std::string& dataDir, CalendarDate today) {
    return dueEntries(dataDir, readReminderBook(dataDir), today);
}

}  // namespace core
