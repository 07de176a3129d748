#pragma once
// pxm --add-trip and --correct-trip: the trip's fields from the command
// line turned into an entry or a correction and recorded in the data
// directory now current, whose lock the caller holds. The line's number
// goes to `out`; each warning, a refusal or a failure to `err` as one line
// "pxm: ...". True when the line was written.
#include <ctime>
#include <ostream>

#include "app/options.h"

namespace app {

bool addTrip(const Options& options, std::time_t now, std::ostream& out, std::ostream& err);

bool correctTrip(const Options& options, std::time_t now, std::ostream& out, std::ostream& err);

}  // namespace app
