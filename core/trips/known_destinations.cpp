/*
 * Maps each destination's key to its latest texts and median distance, and answers what is typed
 * by a prefix search in that map.
 */
#include "core/trips/known_destinations.h"

namespace core {

KnownDestinations::KnownDestinations(const TripLog& log) {
    DestinationMedians medians;
    for (const TripLine* trip : log.trips()) {
        const TripLine& counting = log.counting(*trip);
        CsvRecord fields = log.fields(counting);
        const std::string key = destinationKey(fields[kTripTo]);
        if (key.empty()) continue;
        medians.add(key, counting.figures.distance);
        // Each trip replaces the one before it in the log's order, so the last one stays.
        byKey_[key] = {std::move(fields[kTripTo]), std::move(fields[kTripPurpose]), std::move(fields[kTripParty]), 0};
    }
    // Done after the loop, since every trip added can move the median.
    for (auto& [key, known] : byKey_) known.usual = medians.usual(key);
}

const KnownDestination* KnownDestinations::offer(std::string_view typed) const {
    const std::string key = destinationKey(typed);
    if (key.empty()) return nullptr;
    // A key equal to the typed one sorts before longer keys that begin with it, so an exact match
    // wins.
    const auto found = byKey_.lower_bound(key);
    if (found == byKey_.end() || found->first.compare(0, key.size(), key) != 0) return nullptr;
    return &found->second;
}

}  // namespace core
