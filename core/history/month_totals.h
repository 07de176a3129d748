#pragma once
// What each month of one year added to each vehicle, from the history's
// lines: the amounts and miles of its expense, mileage and trip saves (a
// trip's miles in the month its line was recorded). An added or adopted
// line's year-to-date totals are brought forward apart from the months;
// deleted, closed and opened lines add nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/text/csv.h"

namespace core {

struct MonthFigures {
    int64_t fuel = 0, maintenance = 0, misc = 0, business = 0, personal = 0;
    int64_t cost() const { return fuel + maintenance + misc; }
    int64_t miles() const { return business + personal; }
    MonthFigures& operator+=(const MonthFigures& other);
    bool operator==(const MonthFigures&) const = default;
};

// One vehicle in one slot over the year: from its added (or opened) line,
// or the year's first line of the slot, to its deleted line.
struct VehicleYear {
    int slot = 0;
    std::string vehicle;                    // its name in its latest line, UTF-8
    std::optional<MonthFigures> forward;    // brought forward by its added line
    std::array<MonthFigures, 12> months{};  // January to December
    MonthFigures total() const;
};

class MonthTotals {
public:
    // The lines of `year` count, of slot `slot` only when given.
    MonthTotals(int year, std::optional<int> slot) : year_(year), slot_(slot) {}

    // Takes one history line, oldest first.
    void add(const CsvRecord& row);

    // The vehicles in the order their first line came.
    const std::vector<VehicleYear>& vehicles() const { return vehicles_; }
    // The latest month that has a line, 0 when none has.
    int lastMonth() const { return lastMonth_; }

private:
    VehicleYear& current(int slot, const std::string& vehicle, bool fresh);

    int year_;
    std::optional<int> slot_;
    std::vector<VehicleYear> vehicles_;
    std::array<int, 6> open_{-1, -1, -1, -1, -1, -1};  // per slot: the index of its vehicle, -1 none
    int lastMonth_ = 0;
};

}  // namespace core
