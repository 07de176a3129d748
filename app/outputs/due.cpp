// --due [--all] [--csv]: the reminders due or soon (every one), as lines
// for a person and a crontab's mail, or CSV.
#include <iostream>
#include <optional>

#include "app/outputs/circumstances.h"
#include "app/outputs/outputs.h"
#include "core/reminders/due_listing.h"

namespace app::outputs {

bool due(const Options& o) {
    const core::DueLayout layout = !o.csv         ? core::DueLayout::Lines
                                   : toTerminal() ? core::DueLayout::CsvOnTerminal
                                                  : core::DueLayout::Csv;
    const std::optional<core::CalendarDate> day = reminderToday();
    return day && core::printDue("", o.all, layout, *day, std::cout, std::cerr);
}

}  // namespace app::outputs
