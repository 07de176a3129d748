#pragma once
// The one-page summary of a vehicle: the 47 lines the printed report sends
// and the command line shows, without their line ends.
#include <string>
#include <vector>

#include "core/numbers/calendar.h"
#include "core/vehicles/state.h"

namespace core {

std::vector<std::string> summaryLines(const VehicleRecord& record, CalendarDate date);

}  // namespace core
