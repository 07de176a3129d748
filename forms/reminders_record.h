#pragma once
// A deleted vehicle's reminders go with it, and the completions' record
// shows their deletion. A failure to write them undoes nothing: the user
// is told in one message box and the program goes on; the next vehicle
// added to the slot, or the next start, deletes them.
#include <optional>
#include <string>

#include "core/vehicles/state.h"
#include "forms/env.h"

namespace forms {

// After the vehicle of `file` (held as `vehicle`, when it could be read)
// has been deleted.
void dropReminders(Env& env, const std::string& file, const std::optional<core::VehicleRecord>& vehicle);

// Before a vehicle is added to the empty `slot`: reminders an earlier
// vehicle of the slot left there (its deletion cut short) are deleted, so
// the new one does not inherit them. False, told in a message box, when
// they could not be: the vehicle is then not added.
bool leftoverRemindersCleared(Env& env, int slot);

}  // namespace forms
