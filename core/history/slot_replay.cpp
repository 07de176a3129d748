/*
 * Replays the history lines of one slot into running totals. Each call of afterLine takes the
 * state the line before left and returns the next, so lines must come in order, starting from a
 * default state. Some lines replace the totals with their own; expense, mileage and trip lines add
 * amounts, and the result is compared with the totals they carry. The resulting state can be
 * written back into a line, or turned into or compared with a vehicle record.
 */
#include "core/history/slot_replay.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/history/history.h"
#include "core/text/cp437.h"

namespace core {
namespace {

// The columns stand in the order of `Total` below and of SlotState::totals; the three must change
// together, as positions alone link them.
constexpr std::size_t kTotalColumns[] = {kFuel, kMaintenance, kMisc, kBusinessMiles, kPersonalMiles, kOdometer,
                                         kTotalMiles};
enum Total { kFuelTotal, kMaintenanceTotal, kMiscTotal, kBusiness, kPersonal, kOdometerTotal, kMiles };

std::optional<int64_t> number(const std::string& text) {
    int64_t value = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: empty text, "12 " and a value beyond 64 bits all give
    // nothing, while "-5" reads.
    if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

bool readTotals(const CsvRecord& row, std::array<int64_t, 7>& totals) {
    for (std::size_t i = 0; i < totals.size(); ++i) {
        const std::optional<int64_t> value = number(row[kTotalColumns[i]]);
        // On failure the totals before the unreadable column are already filled in, so the caller
        // must go by the result.
        if (!value) return false;
        totals[i] = *value;
    }
    return true;
}

// `before`'s totals with the amounts of an expense, mileage or trip line added.
bool added(const std::array<int64_t, 7>& before, const CsvRecord& row, std::array<int64_t, 7>& after) {
    after = before;
    if (row[kEvent] == "expenses") {
        const auto fuel = number(row[kFuelAdded]), maintenance = number(row[kMaintenanceAdded]),
                   misc = number(row[kMiscAdded]);
        if (!fuel || !maintenance || !misc) return false;
        after[kFuelTotal] += *fuel, after[kMaintenanceTotal] += *maintenance, after[kMiscTotal] += *misc;
        return true;
    }
    const auto business = number(row[kBusinessAdded]), personal = number(row[kPersonalAdded]),
               start = number(row[kOdometerStart]), end = number(row[kOdometerEnd]);
    // The trip must start at the odometer reading the state holds, or the line does not join on.
    // From 5000, a line with start 5000, end 5120, 100 business and 20 personal miles adds 120 to
    // the total miles and sets the odometer to 5120.
    if (!business || !personal || !start || !end || *start != before[kOdometerTotal]) return false;
    after[kBusiness] += *business, after[kPersonal] += *personal, after[kMiles] += *business + *personal;
    after[kOdometerTotal] = *end;
    return true;
}

}  // namespace

bool startsFromItsTotals(const CsvRecord& row) {
    const std::string& event = row[kEvent];
    return event != "expenses" && event != "mileage" && event != "trip" && event != "closed";
}

SlotState afterLine(const SlotState& before, const CsvRecord& row, bool& follows) {
    follows = true;
    SlotState after = before;
    after.seen = true;
    const std::string& event = row[kEvent];
    if (event == "closed") return after;
    // The old name and totals stay in the state after a deletion; `alive` and `known` say that
    // they no longer count.
    if (event == "deleted") {
        after.alive = after.known = false;
        return after;
    }
    // A line with an empty name keeps the name known so far.
    if (!row[kVehicle].empty()) after.name = row[kVehicle];
    std::array<int64_t, 7> own{};
    const bool readable = readTotals(row, own);
    if (startsFromItsTotals(row)) {
        after.alive = true;
        after.known = readable;
        after.totals = own;
        return after;
    }
    std::array<int64_t, 7> sum{};
    // The sum can be formed only from known totals of a living vehicle; otherwise the line's own
    // totals have to do.
    const bool adds = before.alive && before.known && added(before.totals, row, sum);
    follows = adds && readable && sum == own;
    after.alive = true;
    after.known = adds || readable;
    // Where both exist, the sum wins over the line's own totals: fuel 100 plus 25 on a line that
    // says 130 carries 125 on, with `follows` false.
    after.totals = adds ? sum : own;
    return after;
}

void putTotals(CsvRecord& row, const SlotState& state) {
    for (std::size_t i = 0; i < state.totals.size(); ++i) row[kTotalColumns[i]] = std::to_string(state.totals[i]);
}

VehicleRecord recordOf(const SlotState& s) {
    auto total = [&](int i) { return static_cast<int32_t>(s.totals[static_cast<std::size_t>(i)]); };
    return {cp437::fromUtf8(s.name), total(kFuelTotal), total(kMaintenanceTotal), total(kMiscTotal), total(kBusiness),
            total(kPersonal), total(kOdometerTotal), total(kMiles)};
}

// Double quotes in the state's name count as apostrophes, so `Joe "A"` matches a file's `Joe 'A'`.
// Whether the state is alive or known is not looked at here.
bool sameVehicle(const SlotState& state, const VehicleRecord& v) {
    std::string named = state.name;
    std::replace(named.begin(), named.end(), '"', '\'');
    const std::array<int64_t, 7> totals = {v.fuelTotal, v.maintenanceTotal, v.miscTotal, v.businessMiles,
                                           v.personalMiles, v.odometer, v.totalMiles};
    return cp437::toUtf8(v.name) == named && totals == state.totals;
}

}  // namespace core
