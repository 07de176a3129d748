#pragma once
// What the log shows, in date order: each trip as it counts (its latest
// correction, else itself) with its marks, and each mileage save of the
// history: miles recorded as totals without trips, with their date.
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/trips/trip_log.h"

namespace core {

struct LogEntry {
    CalendarDate date;
    int slot = 0;
    std::time_t recorded = 0;       // when it was written
    const TripLine* trip = nullptr;      // the trip; null for miles recorded as totals
    const TripLine* counting = nullptr;  // its line that counts
    bool late = false;       // entered more than 7 days after its date
    bool unusual = false;    // more than 10 % from the median of earlier trips to its destination
    double usual = -1;       // that median; negative when no trip went there before
    // Miles recorded as totals: the history line's odometer readings and miles.
    int64_t odometerStart = 0, odometerEnd = 0, business = 0, personal = 0;
    struct Named {
        std::string vehicle;  // as the history line names it
        std::string time;     // the history line's time
    };
    std::unique_ptr<Named> named;  // of miles recorded as totals only
};

// The entries of `log` and of the mileage saves in `historyFile`, of slot
// `slot` or of every slot, in date order (the order they were recorded on
// one day); each trip marked against the trips of every vehicle before it.
// A history that cannot be read is a DataFileError.
std::vector<LogEntry> logEntries(const TripLog& log, const std::string& historyFile, std::optional<int> slot);

}  // namespace core
