#pragma once
// The reminders on the command line: --due lists them, --add-reminder and
// --done change them. Each works in `dataDir` ("" for the current
// directory), tells a failure or a refusal on `err` as one line "pxm: ..."
// and returns whether it was done. The changes are made under the data
// directory's lock, which the caller holds; --due reads without it.
#include <ctime>
#include <ostream>
#include <string>

#include "app/options.h"
#include "core/numbers/calendar.h"

namespace app {

enum class DueLayout {
    Lines,          // one line each for a person (and a crontab's mail)
    Csv,            // a header, then one CSV line each
    CsvOnTerminal,  // the same, text from the files quoted for a terminal
};

// The reminders due or soon on `today` (every one with `all`), most urgent
// first; nothing at all when there are none.
bool printDue(const std::string& dataDir, bool all, DueLayout layout, core::CalendarDate today, std::ostream& out,
              std::ostream& err);

// Adds the reminder of `r` (--slot, --title...) and prints its number. A
// recurrence without its first due date or reading counts from `today` or
// from the vehicle's odometer.
bool addReminderCommand(const std::string& dataDir, const ReminderOptions& r, core::CalendarDate today,
                        std::ostream& out, std::ostream& err);

// Records reminder r.done as done (on r.date or `today`, at r.odometer or
// the vehicle's odometer, with r.note), recorded at `now`, and prints the
// reminder's line as it now stands.
bool doneCommand(const std::string& dataDir, const ReminderOptions& r, core::CalendarDate today, std::time_t now,
                 std::ostream& out, std::ostream& err);

}  // namespace app
