#pragma once
// trips.csv beside the vehicle files: the trip log, one CSV line per trip
// or correction, appended as history.csv is (the same crash safety, link
// rules and chain of SHA-256 values, a chain of its own). A trip is never
// changed in its line: a correction is a line of its own naming the trip
// it corrects, with every field as corrected and its reason.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/history/history_lines.h"
#include "core/numbers/calendar.h"
#include "core/text/csv.h"
#include "core/vehicles/file_names.h"

namespace core {

// The columns of every trip line, in order; the chain value follows them.
enum TripColumn : std::size_t {
    kTripNumber,    // 1, 2, 3... in the file, never reused; a correction has its own
    kTripRecorded,  // when the line was written, local ISO 8601 with its offset
    kTripSlot, kTripVehicle,
    kTripDate,      // the day of the trip, YYYY-MM-DD
    kTripStart, kTripEnd, kTripDistance,
    kTripUnlogged,  // the gap before the trip: start minus the odometer it found
    kTripKind, kTripFrom, kTripTo, kTripPurpose, kTripParty, kTripDriver, kTripNote,
    kTripCorrects,  // the number of the trip a correction corrects; empty for a trip
    kTripReason,    // why it was corrected
    kTripColumns
};

// A commute is no business use: its miles are personal miles.
enum class TripKind { Business, Commute, Personal };

// "business", "commute", "personal".
const char* tripKindName(TripKind kind);
std::optional<TripKind> tripKindNamed(std::string_view name);

// The header line's fields, "chain" last.
const CsvRecord& tripsHeader();

// trips.csv's lines: the header above; a trip line has every column and
// its chain value, a number, a slot 1..5, a date, whole non-negative
// 32-bit readings whose difference is its distance, and one of the kinds.
const LineFormat& tripsLineFormat();

// No text of a trip is longer, in characters.
inline constexpr std::size_t kLongestTripText = 200;

// The figures of one trip line, as read.
struct TripFigures {
    uint32_t number = 0;
    uint32_t corrects = 0;  // 0 for a trip, else the trip corrected
    int slot = 0;
    CalendarDate date;
    int32_t start = 0, end = 0, distance = 0, unlogged = 0;
    TripKind kind = TripKind::Personal;

    // The miles the trip books: its distance as business miles for a
    // business trip; personal miles the rest, the gap before it included.
    int64_t business() const { return kind == TripKind::Business ? distance : 0; }
    int64_t personal() const { return int64_t{distance} - business() + unlogged; }
    // The odometer reading the trip found: its start less the gap.
    int32_t found() const { return start - unlogged; }
};

// The figures of a trip line (a record tripsLineFormat takes for one).
TripFigures tripFigures(const CsvRecord& row);

}  // namespace core
