#pragma once
// pxm --trips: the trips of the log in date order, with the mileage saves
// that recorded miles as totals without trips, as a table for a person or
// as CSV.
#include <optional>
#include <ostream>
#include <string>

namespace core {

// Text from trips.csv reaches a terminal with its control characters
// quoted (core/text/terminal_text.h); CSV for a file or a pipe stays as it is.
enum class TripsLayout {
    Table,          // at most 80 columns: number, date, slot, miles, kind, destination, purpose, marks
    Csv,            // one line per trip as it counts, header first
    CsvOnTerminal,  // the same on a terminal
};

// The trips of `dataDir` ("" for the current directory), of slot `slot`
// or of every slot. False after a failure told on `err`.
bool printTrips(const std::string& dataDir, std::optional<int> slot, TripsLayout layout, std::ostream& out,
                std::ostream& err);

}  // namespace core
