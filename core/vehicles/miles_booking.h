#pragma once
// Miles driven booked into a vehicle's totals: what a mileage save and a
// trip of the log both do.
#include <cstdint>
#include <optional>

#include "core/vehicles/state.h"

namespace core {

// `vehicle` after `business` and `personal` miles were driven, ending at
// the odometer reading `odometer`: each added to its year-to-date total and
// both to the year's total miles. Nothing when an amount or a total would
// leave the signed 32 bits the record holds, so no total ever wraps around.
std::optional<VehicleRecord> bookMiles(const VehicleRecord& vehicle, int64_t business, int64_t personal,
                                       int32_t odometer);

}  // namespace core
