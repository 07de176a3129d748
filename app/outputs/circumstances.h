#pragma once
// What the outputs take from the run rather than from the options.
#include <optional>

#include "core/numbers/calendar.h"

namespace app::outputs {

// The local date.
core::CalendarDate today();

// The reminders' today: $PXM_TODAY (YYYY-MM-DD) when set, for tests and for
// looking ahead, else the local date. Nothing, told on standard error,
// when it is set to no date.
std::optional<core::CalendarDate> reminderToday();

// Whether standard output is a terminal, where text is for a person.
bool toTerminal();

}  // namespace app::outputs
