#pragma once
// The file manager's Add: a new vehicle asked for in a series of input
// boxes and stored in the first empty slot, where it becomes current.
#include <optional>

#include "forms/env.h"

namespace forms {

// Sets the file manager's mode to Add first, then runs the entry. Returns the slot the
// new vehicle went to, or nothing when no slot was free or the user did not
// confirm the save. Just before the write the slot is checked again: one
// filled meanwhile by another program is flagged as holding data and the
// next empty slot is taken. The file manager's captions are left to the
// caller.
std::optional<int> newVehicleEntry(Env& env);

}  // namespace forms
