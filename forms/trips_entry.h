#pragma once
// The Trips form's entry area as data: the texts of its boxes and its
// kind, read into a trip or a correction of one, or filled from a trip as
// it counts. The boxes hold code page 437, trips.csv UTF-8.
#include <optional>
#include <string>
#include <variant>

#include "core/numbers/numbers.h"
#include "core/trips/trip_rules.h"

namespace forms {

// The entry's boxes, in the order Tab visits them.
enum class TripField { Date, Start, End, Kind, From, To, Purpose, Party, Note };

struct TripFields {
    std::string date, start, end;
    core::TripKind kind = core::TripKind::Business;
    std::string from, to, purpose, party, note;
    bool operator==(const TripFields&) const = default;
};

// A box whose text cannot be taken, and why, as the message box says it.
struct EntryProblem {
    TripField field;
    std::string message;
};

// A new trip of `slot` from the fields. Refused here only what the boxes
// must hold to make a trip at all (a date, whole readings, a business
// trip's destination and purpose); the rules of the log come after.
std::variant<core::TripEntry, EntryProblem> tripEntryOf(const TripFields& fields, int slot, core::Separators seps);

// A correction of a trip shown as `was`: each field whose box no longer
// shows what it showed. No reason yet.
std::variant<core::TripChanges, EntryProblem> tripChangesOf(const TripFields& now, const TripFields& was,
                                                           core::Separators seps);

// The fields of a trip as it counts, for its correction.
TripFields fieldsOfTrip(const core::TripContent& trip);

// A new trip's fields: the date today, the start at the odometer, of `kind`.
TripFields newTripFields(core::CalendarDate today, int32_t odometer, core::TripKind kind);

// A whole number of miles: digits, perhaps grouped by the thousands
// separator of `seps`, blanks around them; at most 2147483647.
std::optional<int32_t> odometerReading(const std::string& text, core::Separators seps);

}  // namespace forms
