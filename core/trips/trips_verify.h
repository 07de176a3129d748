#pragma once
// pxm --verify for the trip log: trips.csv's chain, its numbering, and
// that trips and history agree: each trip line that moved miles has its
// history line with the same miles, and each trip line of the history its
// trip.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace core {

struct TripsFinding {
    bool problem;      // a change made outside pxm; else a warning
    std::string text;  // one line, without "warning: " and without the line end
};

struct TripsVerifyResult {
    bool kept = false;       // there is a trip log: trips.csv, or trip lines in the history
    std::size_t lines = 0;   // trip lines read
    std::vector<TripsFinding> findings;
    bool hasProblem() const;
};

// Checks the trip log of `dataDir`. A file that cannot be read (a FIFO in
// its place, say) is a problem among the findings, and ends the check.
TripsVerifyResult verifyTrips(const std::string& dataDir);

// Prints each finding, warnings as "warning: ...", then the closing line
// ("trips: N lines, chain intact; every trip agrees with the history",
// or how many problems were found), all only when there is a trip log.
// False when a problem was found.
bool printTripsVerify(const std::string& dataDir, std::ostream& out);

}  // namespace core
