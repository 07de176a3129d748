#pragma once
// What the outputs take from the run rather than from the options.
#include <optional>

#include "core/history/listing_layout.h"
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

// A listing's layout: CSV to a file or a pipe; on a terminal a table, or
// with --csv CSV quoted for it.
core::ListingLayout listingLayout(bool csv);

}  // namespace app::outputs
