#pragma once
// The one-page summary of a vehicle: the 47 lines the printed report sends
// and the command line shows, without their line ends.
#include <string>
#include <vector>

#include "core/numbers/calendar.h"
#include "core/vehicles/state.h"

namespace core {

// `chain`, the latest chain value of the history (empty when it has none),
// stands on line 13, which is otherwise blank, by its first 16 digits.
std::vector<std::string> summaryLines(const VehicleRecord& record, CalendarDate date, const std::string& chain = "");

}  // namespace core
