/*
 * Defines how a line of the trip log is recognised, chained and read. tripsLineFormat hands the
 * header, the row test, the chain lookup and the line writer as functions to the shared
 * chained-file code. A row has to pass isTripRow before it reaches tripFigures, which takes the
 * value of every parse without testing it.
 */
#include "core/trips/trips_file.h"

#include <charconv>

#include "core/history/history_chain.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

// Its text fields at their longest, each character four bytes and every one
// a quote doubled, with the numbers, the time and the chain: no line of
// ours is longer.
constexpr std::size_t kLongestLine = 16384;

// Indexed by the value of TripKind, so the order here and in the enum must stay the same. These
// names are also what the file stores.
constexpr const char* kKindNames[] = {"business", "commute", "personal"};

// A whole number of digits alone that `Number` holds.
template <typename Number>
std::optional<Number> wholeNumber(const std::string& text) {
    Number value = 0;
    if (text.empty()) return std::nullopt;
    // from_chars takes a leading minus for a signed type, so "-5" has to be turned away here.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    // A value too large is refused, not wrapped: 2147483648 fails as int32_t but passes as
    // uint32_t. Leading zeros pass, "007" giving 7.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool isTripsHeader(const CsvRecord& fields) { return fields == tripsHeader(); }

bool isTripRow(const CsvRecord& row) {
    // Tested before any column is indexed; the one field more is the chain value.
    if (row.size() != kTripColumns + 1) return false;
    const auto number = wholeNumber<uint32_t>(row[kTripNumber]);
    const auto start = wholeNumber<int32_t>(row[kTripStart]);
    const auto end = wholeNumber<int32_t>(row[kTripEnd]);
    const auto distance = wholeNumber<int32_t>(row[kTripDistance]);
    const auto unlogged = wholeNumber<int32_t>(row[kTripUnlogged]);
    const std::string& slot = row[kTripSlot];
    const bool slotOk = slot.size() == 1 && slot[0] >= '1' && slot[0] <= '0' + kSlotCount;
    const bool corrects = row[kTripCorrects].empty() || wholeNumber<uint32_t>(row[kTripCorrects]).has_value();
    // With both readings non-negative and end not below start, the subtraction cannot overflow.
    // The last bound keeps found() from going negative: start 1200 with 50 unlogged found 1150.
    return number && *number > 0 && slotOk && start && end && distance && unlogged && *end >= *start &&
           *distance == *end - *start && *unlogged <= *start && parseIsoDate(row[kTripDate]) &&
           tripKindNamed(row[kTripKind]) && corrects;
}

std::string lastField(const CsvRecord& row) { return row.empty() ? std::string() : row.back(); }

// Every trip line is chained, the first to nothing before it.
std::string chainedTripLine(std::string& previous, const CsvRecord& row) {
    // The chain value is computed from the row without it and then appended. It also replaces
    // `previous`, so lines must be passed in file order.
    CsvRecord line = row;
    line.push_back(chainValue(previous, row));
    previous = line.back();
    return csvLine(line);
}

}  // namespace

const char* tripKindName(TripKind kind) { return kKindNames[static_cast<int>(kind)]; }

std::optional<TripKind> tripKindNamed(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (name == kKindNames[i]) return static_cast<TripKind>(i);
    return std::nullopt;
}

const CsvRecord& tripsHeader() {
    static const CsvRecord header = {"trip",   "recorded", "slot",    "vehicle",  "date",    "start_odometer",
                                     "end_odometer", "distance", "unlogged_miles", "kind", "from", "to",
                                     "purpose", "party",   "driver",  "note",     "corrects", "reason", "chain"};
    return header;
}

const LineFormat& tripsLineFormat() {
    static const LineFormat format{isTripsHeader, isTripRow, lastField, tripsHeader, chainedTripLine, kLongestLine};
    return format;
}

TripFigures tripFigures(const CsvRecord& row) {
    TripFigures t;
    t.number = *wholeNumber<uint32_t>(row[kTripNumber]);
    // Empty becomes 0, which cannot be mistaken for a trip's number because isTripRow demands
    // numbers above 0.
    t.corrects = row[kTripCorrects].empty() ? 0 : *wholeNumber<uint32_t>(row[kTripCorrects]);
    t.slot = row[kTripSlot][0] - '0';
    t.date = *parseIsoDate(row[kTripDate]);
    t.start = *wholeNumber<int32_t>(row[kTripStart]);
    t.end = *wholeNumber<int32_t>(row[kTripEnd]);
    t.distance = *wholeNumber<int32_t>(row[kTripDistance]);
    t.unlogged = *wholeNumber<int32_t>(row[kTripUnlogged]);
    t.kind = *tripKindNamed(row[kTripKind]);
    return t;
}

}  // namespace core
