#pragma once
// The destinations of the trips recorded so far, of every vehicle, as the
// screen offers them while a destination is typed: each one's latest
// purpose and party visited (of its trips as they count) and its usual
// distance, the median the log marks unusual trips against.
#include <map>
#include <string>
#include <string_view>

#include "core/trips/trip_log.h"

namespace core {

struct KnownDestination {
    std::string to;       // as its latest trip wrote it
    std::string purpose;  // of that trip
    std::string party;
    double usual = 0;     // the median distance of the trips there
};

class KnownDestinations {
public:
    explicit KnownDestinations(const TripLog& log);

    // The destination `typed` names (compared as destinationKey compares
    // them), else the first, in the order of their keys, that begins with
    // it; null for a text of blanks or one that begins none.
    const KnownDestination* offer(std::string_view typed) const;

private:
    std::map<std::string, KnownDestination, std::less<>> byKey_;
};

}  // namespace core
