#pragma once
// pxm --trips: the trips of the log in date order, with the mileage saves
// that recorded miles as totals without trips, as a table for a person or
// as CSV.
#include <optional>
#include <ostream>
#include <string>

#include "core/history/listing_layout.h"

namespace core {

// Text from trips.csv reaches a terminal with its control characters
// quoted (core/text/terminal_text.h); CSV for a file or a pipe stays as it is.
// The trips of `dataDir` ("" for the current directory), of slot `slot`
// or of every slot, one line each as it counts: as a table, number, date,
// slot, miles, kind, destination, purpose and marks. False after a failure told on `err`.
bool printTrips(const std::string& dataDir, std::optional<int> slot, ListingLayout layout, std::ostream& out,
                std::ostream& err);

}  // namespace core
