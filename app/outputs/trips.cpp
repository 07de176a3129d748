// --trips[=N]: the trip log in date order, a table on a terminal unless --csv.
#include <iostream>

#include "app/outputs/circumstances.h"
#include "app/outputs/outputs.h"
#include "core/trips/trips_listing.h"

namespace app::outputs {

bool trips(const Options& o) {
    return core::printTrips("", o.slot, listingLayout(o.csv), std::cout, std::cerr);
}

}  // namespace app::outputs
