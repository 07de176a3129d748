/*
 * Mileage sums and shares, computed in int64 or double before narrowing to single precision so
 * that int32 values cannot overflow.
 */
#include "core/numbers/statistics.h"

#include "core/numbers/numbers.h"

namespace core {

float singleSum(int32_t a, int32_t b) { return toSingle(static_cast<double>(int64_t{a} + b)); }

float businessPercent(int32_t businessMiles, float ytdTotal) {
    if (ytdTotal <= 0 || businessMiles == 0) return 0;
    const float share = toSingle(businessMiles / static_cast<double>(ytdTotal));
    return share * 100.0f;
}

}  // namespace core
