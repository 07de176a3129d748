#pragma once
// Reminders whose slot holds no vehicle: what a kill between a vehicle's
// deletion and its reminders' leaves, or a vehicle file removed outside
// pxm. A vehicle added to the slot later must not inherit them, so they
// are deleted, each with its deletion in services.csv, whenever pxm starts
// under the data directory's lock and before a vehicle is added.
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "core/files/file_ops.h"
#include "core/numbers/calendar.h"

namespace core {

struct LeftoverReminders {
    int slot = 0;
    std::size_t count = 0;
    bool operator==(const LeftoverReminders&) const = default;
};

// Deletes the reminders of every slot of `dataDir` that holds no vehicle
// and returns, by slot, how many. The deletion lines name the vehicle the
// history last knew in the slot. Nothing is read when every slot holds a
// vehicle, nor beyond reminders.csv and services.csv when every
// reminder's slot does. Throws as deleteRemindersOfSlot does.
std::vector<LeftoverReminders> deleteLeftoverReminders(const std::string& dataDir, CalendarDate today,
                                                       std::time_t now, const FileOps& ops = systemFileOps());

// The same for `slot` alone, which holds no vehicle (a vehicle is about
// to be added there); returns how many.
std::size_t deleteLeftoverRemindersOf(const std::string& dataDir, int slot, CalendarDate today, std::time_t now,
                                      const FileOps& ops = systemFileOps());

}  // namespace core
