/*
 * Adds up one year's history lines into monthly figures for each vehicle. For each line, add()
 * checks the year and slot, finds the slot's present vehicle through open_, which holds its index
 * in vehicles_, and adds the amounts to the line's month. Lines have to come oldest first, because
 * added, adopted, opened and deleted lines change which vehicle the later ones count for.
 */
#include "core/history/month_totals.h"

#include <algorithm>
#include <charconv>

#include "core/history/history.h"

namespace core {
namespace {

// The year and month of a line's local time, "2026-03-07T14:05:09+01:00".
bool yearAndMonth(const std::string& time, int& year, int& month) {
    if (time.size() < 7 || time[4] != '-') return false;
    // from_chars stops at the first character that is no digit, so the end pointers are compared
    // too: "20x6" would otherwise pass as year 20.
    const auto y = std::from_chars(time.data(), time.data() + 4, year);
    const auto m = std::from_chars(time.data() + 5, time.data() + 7, month);
    return y.ec == std::errc() && y.ptr == time.data() + 4 && m.ec == std::errc() && m.ptr == time.data() + 7 &&
           month >= 1 && month <= 12;
}

}  // namespace

MonthFigures& MonthFigures::operator+=(const MonthFigures& other) {
    fuel += other.fuel;
    maintenance += other.maintenance;
    misc += other.misc;
    business += other.business;
    personal += other.personal;
    return *this;
}

MonthFigures VehicleYear::total() const {
    MonthFigures sum = forward.value_or(MonthFigures{});
    for (const MonthFigures& month : months) sum += month;
    return sum;
}

VehicleYear& MonthTotals::current(int slot, const std::string& vehicle, bool fresh) {
    int& index = open_[slot];
    if (index < 0 || fresh) {
        index = static_cast<int>(vehicles_.size());
        vehicles_.push_back({slot, vehicle, std::nullopt, {}});
    }
    VehicleYear& v = vehicles_[static_cast<size_t>(index)];
    // The latest name that is not empty wins, so a vehicle renamed during the year is listed under
    // its last name.
    if (!vehicle.empty()) v.vehicle = vehicle;
    return v;
}

void MonthTotals::add(const CsvRecord& row) {
    int year = 0, month = 0;
    if (!yearAndMonth(row[kTime], year, month) || year != year_) return;
    // The slot must be a single digit that open_ has an entry for.
    const int slot = row[kSlot][0] - '0';
    if (slot_ && *slot_ != slot) return;
    lastMonth_ = std::max(lastMonth_, month);
    const std::string& event = row[kEvent];
    if (event == "deleted") {
        // The deleted vehicle's figures stay in vehicles_; the slot's next line starts a new
        // entry.
        open_[slot] = -1;
        return;
    }
    if (event == "closed") return;
    const bool bringsForward = event == "added" || event == "adopted";
    const bool starts = bringsForward || event == "opened";
    // An added, adopted or opened line starts a vehicle of its own; any
    // other line goes to the slot's vehicle, which the slot's first line
    // starts.
    VehicleYear& v = current(slot, row[kVehicle], starts && open_[slot] >= 0);
    MonthFigures& m = v.months[static_cast<size_t>(month - 1)];
    if (event == "expenses") {
        m.fuel += amountOf(row[kFuelAdded]);
        m.maintenance += amountOf(row[kMaintenanceAdded]);
        m.misc += amountOf(row[kMiscAdded]);
    } else if (event == "mileage" || event == "trip") {
        m.business += amountOf(row[kBusinessAdded]);
        m.personal += amountOf(row[kPersonalAdded]);
    } else if (bringsForward) {
        // Totals a vehicle came with are kept apart from the months: one adopted in March with
        // fuel 120 leaves March's fuel as it was, and total() counts the 120 once.
        v.forward = MonthFigures{amountOf(row[kFuel]), amountOf(row[kMaintenance]), amountOf(row[kMisc]),
                                 amountOf(row[kBusinessMiles]), amountOf(row[kPersonalMiles])};
    }
}

}  // namespace core
