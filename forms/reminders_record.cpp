/*
 * Deletes the reminders of a vehicle slot, once after its vehicle is gone and once before a new
 * vehicle takes the slot. Both paths turn DataFileError and ReminderFileError into a message box,
 * so neither type reaches the caller. The first returns nothing and the caller simply goes on; the
 * second returns a bool the caller must heed.
 */
#include "forms/reminders_record.h"

#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/reminders/leftover_reminders.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/reminders_file.h"
#include "core/text/cp437.h"
#include "core/vehicles/file_names.h"

namespace forms {
namespace {

void told(Env& env, const std::string& why) {
    env.tk.msgBox("The vehicle's reminders could not be deleted:\r" + why + ".\rThe vehicle itself is deleted.", 0,
                  "");
}

}  // namespace

void dropReminders(Env& env, const std::string& file, const std::optional<core::VehicleRecord>& vehicle) {
    const std::time_t now = env.clock();
    // The name is empty when the vehicle could not be read; the folder and slot come from the
    // file's path, so the deletion does not depend on it.
    const std::string name = vehicle ? core::cp437::toUtf8(vehicle->name) : std::string();
    try {
        core::deleteRemindersOfSlot(core::directoryOf(file), core::slotOfFile(file), name, core::localDate(now), now,
                                    env.files);
    } catch (const core::DataFileError& e) {
        told(env, e.failure() + " (" + e.file() + ")");
    } catch (const core::ReminderFileError& e) {
        told(env, e.what());
    }
}

bool leftoverRemindersCleared(Env& env, int slot) {
    // Read once, so the date and the time passed below belong to the same moment.
    const std::time_t now = env.clock();
    std::string why;
    try {
        core::deleteLeftoverRemindersOf(".", slot, core::localDate(now), now, env.files);
        return true;
    } catch (const core::DataFileError& e) {
        why = e.failure() + " (" + e.file() + ")";
    } catch (const core::ReminderFileError& e) {
        why = core::cp437::fromUtf8(e.what());
    }
    env.tk.msgBox(toolkit::escapeAccessKeys("The reminders left in slot " + std::to_string(slot) +
                                            " by its earlier vehicle could not be deleted:\r" + why +
                                            ".\rThe vehicle is not added."),
                  0, "");
    return false;
}

}  // namespace forms
