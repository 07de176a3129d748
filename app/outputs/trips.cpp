// --trips[=N]: the trip log in date order, a table on a terminal unless --csv.
#include <iostream>

#include "app/outputs/circumstances.h"
#include "app/outputs/outputs.h"
#include "core/trips/trips_listing.h"

namespace app::outputs {

bool trips(const Options& o) {
    const core::TripsLayout layout = !toTerminal() ? core::TripsLayout::Csv
                                     : o.csv       ? core::TripsLayout::CsvOnTerminal
                                                   : core::TripsLayout::Table;
    return core::printTrips("", o.slot, layout, std::cout, std::cerr);
}

}  // namespace app::outputs
