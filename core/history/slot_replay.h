#pragma once
// A slot's vehicle as the history's lines leave it, line after line: how a
// close knows the totals at the end of a year from the history alone, and
// starts the next year from them.
#include <array>
#include <cstdint>
#include <string>

#include "core/text/csv.h"
#include "core/vehicles/state.h"

namespace core {

struct SlotState {
    bool seen = false;   // a line of the slot came
    bool alive = false;  // it holds a vehicle
    bool known = false;  // its totals are known (with `alive`)
    std::array<int64_t, 7> totals{};  // as the columns kFuel .. kTotalMiles
    std::string name;                 // UTF-8, as the lines have it
};

// The state after `row`, a history line of the slot, from `before`. An
// expense, mileage or trip line adds its amounts to `before`'s totals; `follows`
// tells whether its own totals are just those (false too when there was no
// vehicle before it, or its figures do not read). Any other line with
// totals (added, opened, ...) starts from its own totals; deleted ends the
// vehicle; closed changes nothing.
SlotState afterLine(const SlotState& before, const CsvRecord& row, bool& follows);

// True when the line sets the slot's totals as it finds them, rather than
// adding to them: every line but an expense, mileage, trip or closed one.
bool startsFromItsTotals(const CsvRecord& row);

// The state's totals into the line's total columns.
void putTotals(CsvRecord& row, const SlotState& state);

// The vehicle as a vehicle file holds it: its name in code page 437.
VehicleRecord recordOf(const SlotState& state);

// Whether `vehicle` is what the state says, its name compared as a data
// file can hold it.
bool sameVehicle(const SlotState& state, const VehicleRecord& vehicle);

}  // namespace core
