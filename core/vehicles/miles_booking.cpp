/*
 * Works out the new totals in 64 bits, checks them, and only then fills a copy, so the caller's
 * record stays untouched and a refusal leaves nothing half booked.
 */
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
    const int64_t businessMiles = business + vehicle.businessMiles;
    const int64_t personalMiles = personal + vehicle.personalMiles;
    // Grows the stored total by itself; a record whose total differs from business plus personal
    // keeps that difference.
    const int64_t totalMiles = business + vehicle.totalMiles + personal;
    // The amounts need their own check: -3,000,000,000 miles on a stored 2,000,000,000 gives a sum
    // that fits, yet the amount does not.
    if (!fits(business) || !fits(personal) || !fits(businessMiles) || !fits(personalMiles) || !fits(totalMiles))
        return std::nullopt;
    VehicleRecord booked = vehicle;
    booked.businessMiles = static_cast<int32_t>(businessMiles);
    booked.personalMiles = static_cast<int32_t>(personalMiles);
    booked.totalMiles = static_cast<int32_t>(totalMiles);
    booked.odometer = odometer;
    return booked;
}

}  // namespace core
