#pragma once
// The one-page summary of a vehicle: the 47 lines the printed report sends
// and the command line shows, without their line ends.
#include <string>
#include <vector>

#include "core/vehicles/state.h"

namespace core {

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

std::vector<std::string> summaryLines(const VehicleRecord& record, CalendarDate date);

}  // namespace core
