// --mileage-log[=N]: the year's trip log of slot N (1) as pages.
#include <iostream>

#include "app/outputs/circumstances.h"
#include "app/outputs/outputs.h"
#include "core/trips/mileage_log.h"

namespace app::outputs {

bool mileageLog(const Options& o) {
    return core::printMileageLog("", o.slot.value_or(1), today(), std::cout, std::cerr);
}

}  // namespace app::outputs
