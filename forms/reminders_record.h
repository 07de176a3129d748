#pragma once
// A deleted vehicle's reminders go with it, and the completions' record
// shows their deletion. A failure to write them undoes nothing: the user
// is told in one message box and the program goes on.
#include <optional>
#include <string>

#include "core/vehicles/state.h"
#include "forms/env.h"

namespace forms {

// After the vehicle of `file` (held as `vehicle`, when it could be read)
// has been deleted.
void dropReminders(Env& env, const std::string& file, const std::optional<core::VehicleRecord>& vehicle);

}  // namespace forms
