#include "core/vehicles/miles_booking.h"

#include <limits>

namespace core {
namespace {

bool fits(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

std::optional<VehicleRecord> bookMiles(const VehicleRecord& vehicle, int64_t business, int64_t personal,
                                       int32_t odometer) {
    const int64_t busmiles = business + vehicle.busmiles;
    const int64_t persmiles = personal + vehicle.persmiles;
    const int64_t totmiles = business + vehicle.totmiles + personal;
    if (!fits(business) || !fits(personal) || !fits(busmiles) || !fits(persmiles) || !fits(totmiles))
        return std::nullopt;
    VehicleRecord booked = vehicle;
    booked.busmiles = static_cast<int32_t>(busmiles);
    booked.persmiles = static_cast<int32_t>(persmiles);
    booked.totmiles = static_cast<int32_t>(totmiles);
    booked.vehmileage = odometer;
    return booked;
}

}  // namespace core
