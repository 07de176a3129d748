/*
 * Reads the clock, the environment and standard output's file descriptor afresh at each call and
 * keeps no state, so the outputs can ask in whatever order they like.
 */
#include "app/outputs/circumstances.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/reminders/dates.h"
#include "core/text/terminal_text.h"

namespace app::outputs {

core::CalendarDate today() { return core::localDate(std::time(nullptr)); }

std::optional<core::CalendarDate> reminderToday() {
    const char* pinned = std::getenv("PXM_TODAY");
    const std::optional<core::CalendarDate> day = core::reminderToday(pinned, std::time(nullptr));
    if (!day) std::fprintf(stderr, "pxm: PXM_TODAY '%s' is no date (YYYY-MM-DD)\n", core::terminalSafe(pinned).c_str());
    return day;
}

bool toTerminal() { return ::isatty(STDOUT_FILENO); }

core::ListingLayout listingLayout(bool csv) {
    // Off a terminal the flag makes no difference: a piped listing is plain Csv with or without
    // it.
    if (!toTerminal()) return core::ListingLayout::Csv;
    return csv ? core::ListingLayout::CsvOnTerminal : core::ListingLayout::Table;
}

}  // namespace app::outputs
