#pragma once
// pxm --due: the reminders due or soon, or every one, most urgent first, as
// lines for a person (and a crontab's mail) or as CSV.
#include <ostream>
#include <string>

#include "core/numbers/calendar.h"

namespace core {

enum class DueLayout {
    Lines,          // one line each
    Csv,            // a header, then one CSV line each
    CsvOnTerminal,  // the same, text from the files quoted for a terminal
};

// The reminders of `dataDir` ("" for the current directory) due or soon
// on `today` (every one with `all`); nothing at all when there are none.
// False after a failure told on `err` as one line "pxm: ...".
bool printDue(const std::string& dataDir, bool all, DueLayout layout, CalendarDate today, std::ostream& out,
              std::ostream& err);

}  // namespace core
