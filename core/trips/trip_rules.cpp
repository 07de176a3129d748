/*
 * Works out what recording or correcting a trip would do: the row to add, the vehicle's totals
 * before and after, and a refusal or warnings. Nothing is written here; the caller gets a plan.
 * Both planners gather the trip's content, check it until something refuses, book the miles
 * through bookMiles, fill the row and add warnings, which do not stop the plan. The next number,
 * the neighbouring trips and the usual distances come from the log, so it has to be up to date.
 */
#include "core/trips/trip_rules.h"

#include <string_view>

#include "core/numbers/calendar.h"
#include "core/text/cp437.h"
#include "core/text/utf8.h"
#include "core/vehicles/miles_booking.h"

namespace core {
namespace {

std::string quotedText(const std::string& text) { return "'" + text + "'"; }

// A median of whole miles: whole, or half way between two.
std::string milesOf(double median) {
    // The median is a multiple of one half, so a fraction can only be .5.
    const auto whole = static_cast<int64_t>(median);
    return std::to_string(whole) + (median > static_cast<double>(whole) ? ".5" : "");
}

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// Why `text` may not be stored as the trip's `what`, or empty: only
// characters that print, UTF-8, at most kLongestTripText of them.
std::string textRefusal(const char* what, std::string_view text) {
    std::size_t characters = 0;
    // Steps by whole characters, so the limit counts characters, not bytes. Empty text passes
    // here; callers check the texts that must be filled.
    for (std::size_t at = 0; at < text.size(); ++characters) {
        const Utf8Character c = readUtf8(text.substr(at));
        if (c.kind != Utf8Character::Kind::Character) return std::string("the ") + what + " is not UTF-8 text";
        // Tabs and line breaks fall in the first range, DEL and the C1 controls in the second.
        if (c.code < 0x20 || (c.code >= 0x7F && c.code < 0xA0))
            return std::string("the ") + what + " holds a control character";
        at += c.length;
    }
    if (characters > kLongestTripText)
        return std::string("the ") + what + " is longer than " + std::to_string(kLongestTripText) + " characters";
    return {};
}

// Shared by new trips and corrections. Once it passes, end is not below start, and the callers
// rely on that for a distance of 0 or more. Equal readings and today's date pass.
std::string contentRefusal(const TripContent& c, CalendarDate today) {
    const std::pair<const char*, const std::string*> texts[] = {{"place of departure", &c.from}, {"destination", &c.to},
                                                                {"purpose", &c.purpose},         {"party visited", &c.party},
                                                                {"driver", &c.driver},           {"note", &c.note}};
    for (const auto& [what, text] : texts)
        if (std::string refusal = textRefusal(what, *text); !refusal.empty()) return refusal;
    if (c.kind == TripKind::Business && (isBlank(c.to) || isBlank(c.purpose)))
        return "a business trip needs its destination and its purpose (--to and --purpose)";
    if (c.date > today) return "the trip's date " + isoDate(c.date) + " is after today, " + isoDate(today);
    if (c.end < c.start)
        return "the end " + std::to_string(c.end) + " is below the start " + std::to_string(c.start) +
               ": a trip has no negative distance";
    return {};
}

// The warnings of a trip of content `c` numbered `number`, recorded on
// `recorded`, compared with the trips before it in date order.
void warn(TripPlan& plan, const TripLog& log, const TripContent& c, uint32_t number, CalendarDate recorded) {
    if (c.kind == TripKind::Business && isVaguePurpose(c.purpose)) {
        plan.vaguePurpose = true;
        plan.warnings.push_back("the purpose " + quotedText(c.purpose) +
                                " says nothing of the business: tax offices ask what the trip was for");
    }
    if (isLate(c.date, recorded))
        plan.warnings.push_back("recorded " + std::to_string(dayNumber(recorded) - dayNumber(c.date)) +
                                " days after its date: marked as entered late");
    const std::string key = destinationKey(c.to);
    if (key.empty()) return;
    DestinationMedians earlier;
    // Trips of all vehicles and kinds are looked at, each through its counting line, so corrected
    // destinations, dates and distances are the ones compared.
    for (const TripLine* trip : log.trips()) {
        const TripLine& counting = log.counting(*trip);
        const bool before = counting.figures.date < c.date ||
                            (counting.figures.date == c.date && trip->figures.number < number);
        // The date is tested first because the destination has to be fetched from the log file.
        // Leaving out the trip's own number keeps a correction from being compared with the
        // distance it replaces.
        if (before && trip->figures.number != number && destinationKey(log.field(counting, kTripTo)) == key)
            earlier.add(key, counting.figures.distance);
    }
    const int64_t distance = int64_t{c.end} - c.start;
    if (earlier.unusual(key, distance))
        plan.warnings.push_back(std::to_string(distance) + " miles differ by more than 10 % from the usual " +
                                milesOf(earlier.usual(key)) + " to " + quotedText(c.to) + ": marked as unusual");
}

CsvRecord rowOf(const TripContent& c, uint32_t number, int slot, const VehicleRecord& vehicle, int32_t unlogged,
                std::time_t now) {
    // All columns start empty; those for a correction stay so until planCorrection fills them.
    CsvRecord row(kTripColumns);
    row[kTripNumber] = std::to_string(number);
    row[kTripRecorded] = localTimestamp(now);
    row[kTripSlot] = std::to_string(slot);
    row[kTripVehicle] = cp437::toUtf8(vehicle.name);
    row[kTripDate] = isoDate(c.date);
    row[kTripStart] = std::to_string(c.start);
    row[kTripEnd] = std::to_string(c.end);
    row[kTripDistance] = std::to_string(int64_t{c.end} - c.start);
    row[kTripUnlogged] = std::to_string(unlogged);
    row[kTripKind] = tripKindName(c.kind);
    row[kTripFrom] = c.from;
    row[kTripTo] = c.to;
    row[kTripPurpose] = c.purpose;
    row[kTripParty] = c.party;
    row[kTripDriver] = c.driver;
    row[kTripNote] = c.note;
    return row;
}

constexpr const char* kTooLarge = "the totals would leave the range of whole miles pxm keeps (at most 2147483647)";

}  // namespace

// Takes date, readings and kind from the figures in memory and the texts from the file, so it can
// fail as a file read does. The values must follow the order of TripContent's members.
TripContent tripContent(const TripLog& log, const TripLine& line) {
    const CsvRecord f = log.fields(line);
    const TripFigures& t = line.figures;
    return {t.date, t.start, t.end, t.kind, f[kTripFrom], f[kTripTo], f[kTripPurpose], f[kTripParty], f[kTripDriver],
            f[kTripNote]};
}

TripPlan planTrip(const TripLog& log, const VehicleRecord& vehicle, const TripEntry& entry, std::time_t now) {
    TripPlan plan;
    // Set first, so that a refused plan shows unchanged totals.
    plan.before = plan.after = vehicle;
    const CalendarDate today = localDate(now);
    // Without a start given, the trip begins where the odometer stands and leaves no gap.
    const TripContent c{entry.date, entry.start.value_or(vehicle.odometer), entry.end, entry.kind, entry.from,
                        entry.to, entry.purpose, entry.party, entry.driver, entry.note};
    if (vehicle.odometer < 0) {
        plan.refusal = "the vehicle's odometer reads " + std::to_string(vehicle.odometer) +
                       ": a trip starts at a reading of 0 or more";
        return plan;
    }
    if (c.start < vehicle.odometer) {
        plan.refusal = "the start " + std::to_string(c.start) + " is below the vehicle's odometer " +
                       std::to_string(vehicle.odometer) + ": the odometer does not run back";
        return plan;
    }
    plan.refusal = contentRefusal(c, today);
    if (plan.refused()) return plan;
    const std::vector<const TripLine*> earlier = log.tripsOf(entry.slot);
    if (!earlier.empty()) {
        // The latest trip is enough to check, as dates follow the order of recording. Its counting
        // line supplies the date, in case that was corrected; the same day is allowed.
        const TripLine& latest = log.counting(*earlier.back());
        if (c.date < latest.figures.date) {
            plan.refusal = "the date " + isoDate(c.date) + " is before " + isoDate(latest.figures.date) +
                           ", the date of the vehicle's latest trip (" + std::to_string(earlier.back()->figures.number) +
                           "): dates follow the odometer";
            return plan;
        }
    }
    const int64_t distance = int64_t{c.end} - c.start;
    const int64_t gap = int64_t{c.start} - vehicle.odometer;
    const int64_t business = c.kind == TripKind::Business ? distance : 0;
    // At odometer 1000, a business trip from 1010 to 1050 has distance 40 and gap 10: 40 business
    // miles, 10 personal, and the odometer goes to 1050.
    const std::optional<VehicleRecord> after = bookMiles(vehicle, business, distance - business + gap, c.end);
    if (!after) {
        plan.refusal = kTooLarge;
        return plan;
    }
    plan.after = *after;
    const uint32_t number = log.nextNumber();
    // The gap fits 32 bits: the odometer is 0 or more here and the start not below it.
    plan.row = rowOf(c, number, entry.slot, vehicle, static_cast<int32_t>(gap), now);
    if (gap > 0)
        plan.warnings.push_back(std::to_string(gap) + " miles between the odometer's last reading " +
                                std::to_string(vehicle.odometer) + " and the start are not logged: counted as personal miles");
    // A year's totals end with its last history line: a trip recorded after
    // the year's end is booked in the next year, whatever its date.
    if (c.date.year < today.year)
        plan.warnings.push_back("dated in " + std::to_string(c.date.year) + " but recorded in " +
                                std::to_string(today.year) + ": its miles count in " + std::to_string(today.year) +
                                "'s totals and log");
    warn(plan, log, c, number, today);
    return plan;
}

namespace {

// The trip's content with the changes asked for.
TripContent withChanges(TripContent c, const TripChanges& changes) {
    // An absent change keeps the old value, while a text given as empty replaces it, so a note can
    // be cleared.
    if (changes.date) c.date = *changes.date;
    if (changes.start) c.start = *changes.start;
    if (changes.end) c.end = *changes.end;
    if (changes.kind) c.kind = *changes.kind;
    const std::pair<std::string*, const std::optional<std::string>*> texts[] = {
        {&c.from, &changes.from},     {&c.to, &changes.to},         {&c.purpose, &changes.purpose},
        {&c.party, &changes.party},   {&c.driver, &changes.driver}, {&c.note, &changes.note}};
    for (const auto& [field, change] : texts)
        if (*change) *field = **change;
    return c;
}

// Why a correction's reason may not be stored, or empty.
std::string reasonRefusal(const std::string& reason) {
    if (isBlank(reason)) return "a correction needs its reason (--reason)";
    return textRefusal("reason", reason);
}

// The vehicle's trips just before and just after a trip, where there are.
struct Neighbours {
    const TripLine* previous = nullptr;
    const TripLine* next = nullptr;
};

// Matches by address, so `trip` must be an element of the log and itself a trip; for a correction
// both neighbours stay null. The order is that of the file, not of the dates.
Neighbours neighboursOf(const TripLog& log, const TripLine& trip) {
    const std::vector<const TripLine*> ofSlot = log.tripsOf(trip.figures.slot);
    Neighbours around;
    for (std::size_t i = 0; i < ofSlot.size(); ++i) {
        if (ofSlot[i] != &trip) continue;
        if (i > 0) around.previous = ofSlot[i - 1];
        if (i + 1 < ofSlot.size()) around.next = ofSlot[i + 1];
    }
    return around;
}

// Why trip `number`'s odometer readings may not change from `was`'s to
// `c`'s, or empty: only the vehicle's latest trip's may, while the odometer
// still stands at its end, and never below the reading the trip `found`.
std::string readingsRefusal(const std::string& number, const Neighbours& around, const VehicleRecord& vehicle,
                            const TripContent& was, const TripContent& c, int32_t found) {
    if (around.next != nullptr)
        return "the odometer readings of trip " + number + " stay: trip " +
               std::to_string(around.next->figures.number) + " follows it";
    // Catches an odometer moved on without a later trip in the log, which the test above cannot
    // see. Booking a new end would overwrite that reading.
    if (vehicle.odometer != was.end)
        return "the odometer readings of trip " + number + " stay: the vehicle's odometer has moved on to " +
               std::to_string(vehicle.odometer) + " since";
    if (c.start < found)
        return "the start " + std::to_string(c.start) + " is below " + std::to_string(found) +
               ", the odometer the trip found: the odometer does not run back";
    return {};
}

// Why the trip may not take `c`'s date, or empty: the dates of the
// vehicle's trips follow its odometer.
std::string dateOrderRefusal(const TripLog& log, const Neighbours& around, const TripContent& c) {
    // Neighbours count with their corrected dates, and equal dates pass: between trips of 3 and 5
    // May, any date from the 3rd to the 5th will do.
    if (around.previous != nullptr && c.date < log.counting(*around.previous).figures.date)
        return "the date " + isoDate(c.date) + " is before the date of trip " +
               std::to_string(around.previous->figures.number) + ", which comes before it: dates follow the odometer";
    if (around.next != nullptr && c.date > log.counting(*around.next).figures.date)
        return "the date " + isoDate(c.date) + " is after the date of trip " +
               std::to_string(around.next->figures.number) + ", which follows it: dates follow the odometer";
    return {};
}

}  // namespace

TripPlan planCorrection(const TripLog& log, const VehicleRecord& vehicle, const TripLine& trip,
                        const TripChanges& changes, std::time_t now) {
    TripPlan plan;
    plan.before = plan.after = vehicle;
    // Changes build on the line that counts now, not on the original, so a second correction keeps
    // what the first one set.
    const TripLine& counting = log.counting(trip);
    const TripContent was = tripContent(log, counting);
    const TripContent c = withChanges(was, changes);
    const Neighbours around = neighboursOf(log, trip);
    const bool readings = c.start != was.start || c.end != was.end;
    const int32_t found = counting.figures.found();
    const std::string number = std::to_string(trip.figures.number);
    // The first reason found refuses it.
    plan.refusal = reasonRefusal(changes.reason);
    if (!plan.refused() && c == was) plan.refusal = "the correction changes nothing of trip " + number;
    if (!plan.refused() && readings) plan.refusal = readingsRefusal(number, around, vehicle, was, c, found);
    if (!plan.refused()) plan.refusal = contentRefusal(c, localDate(now));
    if (!plan.refused()) plan.refusal = dateOrderRefusal(log, around, c);
    if (plan.refused()) return plan;

    // Unchanged readings keep the recorded gap. Changed ones measure it anew: found 1000 and a
    // start of 1010 give 10. It cannot be negative, as readingsRefusal turned away a lower start.
    const int32_t unlogged = readings ? c.start - found : counting.figures.unlogged;
    const int64_t distance = int64_t{c.end} - c.start;
    const int64_t business = c.kind == TripKind::Business ? distance : 0;
    const int64_t personal = distance - business + unlogged;
    const TripFigures& old = counting.figures;
    // Books only the difference from the line that counted so far: 50 business miles turned
    // personal, with none unlogged, give -50 and +50. Without new readings the odometer keeps its
    // value, since later trips may have moved it on.
    const std::optional<VehicleRecord> after = bookMiles(vehicle, business - old.business(), personal - old.personal(),
                                                         readings ? c.end : vehicle.odometer);
    if (!after) {
        plan.refusal = kTooLarge;
        return plan;
    }
    plan.after = *after;
    plan.row = rowOf(c, log.nextNumber(), trip.figures.slot, vehicle, unlogged, now);
    // Names the trip, not an earlier correction of it, because TripLog::tripOf accepts no
    // correction as a target.
    plan.row[kTripCorrects] = number;
    plan.row[kTripReason] = changes.reason;
    // Lateness is measured from the day the trip was first recorded, so a correction made weeks
    // later does not by itself mark it late. The trip's own number keeps its place among trips of
    // the same day.
    warn(plan, log, c, trip.figures.number, trip.recordedDate);
    return plan;
}

}  // namespace core
