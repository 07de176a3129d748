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

// The slots of `dataDir` that hold no vehicle but have reminders, in
// order. Nothing is read when every slot holds a vehicle, nor beyond
// reminders.csv and services.csv otherwise. Throws as readReminderBook
// does.
std::vector<int> leftoverSlots(const std::string& dataDir);

// Deletes the reminders of `slot`, which holds no vehicle, and returns how
// many; the deletion lines name the vehicle the history last knew in the
// slot. Throws as deleteRemindersOfSlot does.
std::size_t deleteLeftoverRemindersOf(const std::string& dataDir, int slot, CalendarDate today, std::time_t now,
                                      const FileOps& ops = systemFileOps());

}  // namespace core
