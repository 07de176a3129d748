#pragma once
// The rules a trip and a correction keep before anything is written, and
// what they would write: the trip line and the vehicle's record after it.
// A trip is a mileage save of one trip: it starts at the vehicle's
// odometer (or above it, leaving a gap of unlogged miles counted as
// personal), its distance is business miles for a business trip and
// personal miles for a commute or a personal trip, and the odometer moves
// to its end.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/text/csv.h"
#include "core/trips/trip_log.h"
#include "core/vehicles/state.h"

namespace core {

// What a trip holds besides its vehicle. Texts are UTF-8, stored as given.
struct TripContent {
    CalendarDate date;
    int32_t start = 0, end = 0;
    TripKind kind = TripKind::Personal;
    std::string from, to, purpose, party, driver, note;
    bool operator==(const TripContent&) const = default;
};

// A new trip of the vehicle in `slot`; without `start`, it starts at the
// vehicle's odometer.
struct TripEntry {
    int slot = 0;
    CalendarDate date;
    std::optional<int32_t> start;
    int32_t end = 0;
    TripKind kind = TripKind::Personal;
    std::string from, to, purpose, party, driver, note;
};

// A correction: the fields it changes, and why.
struct TripChanges {
    std::optional<CalendarDate> date;
    std::optional<int32_t> start, end;
    std::optional<TripKind> kind;
    std::optional<std::string> from, to, purpose, party, driver, note;
    std::string reason;
};

struct TripPlan {
    std::string refusal;  // why it may not be recorded; empty when it may
    CsvRecord row;        // the trip line, without its chain value
    VehicleRecord before, after;  // the vehicle file's record; equal when the totals stay
    std::vector<std::string> warnings;  // one line each: a gap, a vague purpose, late, unusual
    bool vaguePurpose = false;  // the screen asks whether to save all the same
    bool refused() const { return !refusal.empty(); }
};

// The trip `entry` of the vehicle `vehicle` (its record as stored), the
// next line of `log`, recorded at `now`.
TripPlan planTrip(const TripLog& log, const VehicleRecord& vehicle, const TripEntry& entry, std::time_t now);

// A correction of `trip` (a trip of `log`) by `changes`: every field of
// the trip as it counts now, changed where `changes` says.
TripPlan planCorrection(const TripLog& log, const VehicleRecord& vehicle, const TripLine& trip,
                        const TripChanges& changes, std::time_t now);

// The content of a trip line.
TripContent tripContent(const TripLog& log, const TripLine& line);

}  // namespace core
