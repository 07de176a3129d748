// --report: what each month added, per vehicle, as a table with a chart
// for a person and as CSV for a script.
#include "core/history/report.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <vector>

#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/month_totals.h"
#include "core/text/csv.h"
#include "core/vehicles/closed_year.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

using core::CsvRecord;
using core::HistoryEvent;
using core::MonthFigures;
using core::VehicleRecord;

// Noon UTC on the 15th of `month` of `year`.
std::time_t midMonth(int year, int month) {
    // The fields count years from 1900 and months from 0. timegm reads them as UTC whatever the
    // zone, while the month a row falls in is read in the zone the test sets.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = 15;
    t.tm_hour = 12;
    return ::timegm(&t);
}

// Builds a history one save at a time, each vehicle's totals kept.
class History {
public:
    // The calls chain, each adding one row stamped with the current year and the month given; rows
    // keep the order of the calls, not of the months.
    explicit History(int year) : year_(year) {}
    History& added(int slot, VehicleRecord v, int month) {
        // Replaces whatever the slot held, so later saves build on these totals.
        vehicles_[slot] = v;
        rows_.push_back(core::vehicleRow(HistoryEvent::Added, file(slot), v, midMonth(year_, month)));
        return *this;
    }
    History& expenses(int slot, int month, int fuel, int maintenance, int misc) {
        // A copy: the slot must keep its old totals until change() has compared the two.
        VehicleRecord after = vehicles_[slot];
        after.fuelTotal += fuel, after.maintenanceTotal += maintenance, after.miscTotal += misc;
        return change(HistoryEvent::Expenses, slot, month, after);
    }
    // A mileage save, or a trip of the log (Trip).
    History& mileage(int slot, int month, int business, int personal, HistoryEvent event = HistoryEvent::Mileage) {
        VehicleRecord after = vehicles_[slot];
        // Keeps the record consistent: total miles and odometer both move by business plus
        // personal.
        after.businessMiles += business, after.personalMiles += personal, after.totalMiles += business + personal;
        after.odometer += business + personal;
        return change(event, slot, month, after);
    }
    History& deleted(int slot, int month) {
        // The slot's totals stay after the deletion, so a later save in the same slot can still be
        // built on them, as one test does on purpose.
        rows_.push_back(core::vehicleRow(HistoryEvent::Deleted, file(slot), vehicles_[slot], midMonth(year_, month)));
        return *this;
    }
    History& closed(int slot, int month) {
        rows_.push_back(core::closedRow(file(slot), vehicles_[slot], midMonth(year_, month)));
        return *this;
    }
    History& opened(int slot, int month, VehicleRecord v) {
        // Like added(), sets the slot's totals, but its row is an opening one, which the totals
        // must not count as brought forward.
        vehicles_[slot] = v;
        rows_.push_back(core::openedRow(file(slot), v, "2025", std::string(64, 'a'), midMonth(year_, month)));
        return *this;
    }
    History& yearChanged(int year) {
        // Affects only the rows added from here on, so one history can span two years.
        year_ = year;
        return *this;
    }
    void write() const {
        // Appends to history.csv in the current folder, so a scratch folder must be in place
        // first.
        for (const CsvRecord& row : rows_) core::appendHistory("history.csv", row);
    }
    // For tests that feed the totals directly, without a file.
    const std::vector<CsvRecord>& rows() const { return rows_; }

private:
    // Only one-digit slots give a proper file name here.
    static std::string file(int slot) { return "VEH.00" + std::to_string(slot); }
    History& change(HistoryEvent event, int slot, int month, const VehicleRecord& after) {
        // Must come before the slot is updated, or the two records would be equal. The result is
        // dereferenced unchecked, so a save has to change something.
        rows_.push_back(*core::changeRow(event, file(slot), vehicles_[slot], after, midMonth(year_, month)));
        vehicles_[slot] = after;
        return *this;
    }
    int year_;
    VehicleRecord vehicles_[6];
    std::vector<CsvRecord> rows_;
};

// Name, fuel, maintenance, misc, business, personal, odometer, total miles: 4000 and 1000 make the
// 5000 at the end.
const VehicleRecord kVan{"Blue van", 1000, 50, 200, 4000, 1000, 35000, 5000};
// No costs and no miles, only an odometer, so whatever a report shows for it comes from the saves
// that follow.
const VehicleRecord kCar{"Car", 0, 0, 0, 0, 0, 100, 0};

MonthFigures fig(int64_t fuel, int64_t maintenance, int64_t misc, int64_t business, int64_t personal) {
    return {fuel, maintenance, misc, business, personal};
}

// Rows go in by the order of the history, which matters: a line is put to the vehicle its slot
// holds at that point.
std::vector<core::VehicleYear> totalsOf(const History& h, int year, std::optional<int> slot = std::nullopt) {
    core::MonthTotals totals(year, slot);
    for (const CsvRecord& row : h.rows()) totals.add(row);
    return totals.vehicles();
}

TEST(MonthTotals, WhatEachLineAddsToItsMonth) {
    testing_support::ScopedTimeZone zone("UTC0");
    History h(2026);
    h.added(1, kVan, 1)
        .expenses(1, 1, 25, 0, 0)
        .expenses(1, 1, 10, 5, 0)
        .mileage(1, 3, 100, 20)
        .mileage(1, 3, 62, 10, HistoryEvent::Trip)  // a trip counts in its month as a mileage save
        .expenses(1, 3, -40, 0, -10)  // corrections: a negative month
        .expenses(1, 12, 7, 0, 0);
    const auto vehicles = totalsOf(h, 2026);
    ASSERT_EQ(vehicles.size(), 1u);
    const core::VehicleYear& v = vehicles[0];
    EXPECT_EQ(v.vehicle, "Blue van");
    ASSERT_TRUE(v.forward);
    EXPECT_EQ(*v.forward, fig(1000, 50, 200, 4000, 1000));  // the added line's year to date
    EXPECT_EQ(v.months[0], fig(35, 5, 0, 0, 0));
    EXPECT_EQ(v.months[1], fig(0, 0, 0, 0, 0));
    // Two mileage lines, 100 + 62 business and 20 + 10 personal, beside the negative corrections.
    EXPECT_EQ(v.months[2], fig(-40, 0, -10, 162, 30));
    // Cost is fuel, maintenance and misc together: -40 + 0 - 10.
    EXPECT_EQ(v.months[2].cost(), -50);
    EXPECT_EQ(v.months[11], fig(7, 0, 0, 0, 0));
    // The total includes what was brought forward: fuel is 1000 + 35 - 40 + 7 = 1002.
    EXPECT_EQ(v.total(), fig(1002, 55, 190, 4162, 1030));
}

// A vehicle adopted as it was found, before any line of its slot: its
// totals are brought forward as an added one's are.
TEST(MonthTotals, AnAdoptedVehicleBringsItsTotalsForward) {
    testing_support::ScopedTimeZone zone("UTC0");
    core::MonthTotals totals(2026, std::nullopt);
    totals.add(core::adoptedRow("VEH.004", kVan, midMonth(2026, 2)));
    const auto vehicles = totals.vehicles();
    ASSERT_EQ(vehicles.size(), 1u);
    EXPECT_EQ(vehicles[0].slot, 4);
    ASSERT_TRUE(vehicles[0].forward);
    EXPECT_EQ(*vehicles[0].forward, fig(1000, 50, 200, 4000, 1000));
    // The totals of the adopted line must not show in its own month too, or they would count
    // twice.
    EXPECT_EQ(vehicles[0].months[1], fig(0, 0, 0, 0, 0));
}

TEST(MonthTotals, VehiclesComeAndGoAndOtherYearsDoNotCount) {
    testing_support::ScopedTimeZone zone("UTC0");
    History h(2025);
    h.added(2, kCar, 6).expenses(2, 7, 99, 0, 0);  // last year
    h.yearChanged(2026)
        .expenses(2, 1, 1, 0, 0)  // a vehicle from before the year: its first line starts it
        .deleted(2, 2)
        .expenses(2, 2, 500, 0, 0)  // no vehicle to go to: starts one of its own
        .added(2, {"Truck", 5, 0, 0, 0, 0, 0, 0}, 3)
        .expenses(2, 4, 3, 0, 0)
        .added(1, kVan, 4)
        .closed(1, 5)
        .opened(3, 1, {"Bike", 0, 0, 0, 0, 0, 9, 0})
        .expenses(3, 2, 4, 0, 0);
    const auto all = totalsOf(h, 2026);
    // Vehicles come in the order of their first line in the year, not by slot or month: three from
    // slot 2, then slot 1, then slot 3, although the Bike's line is dated January.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].vehicle, "Car");
    // Its added line lies in 2025, so nothing is brought forward and last year's 99 stays out.
    EXPECT_FALSE(all[0].forward);
    EXPECT_EQ(all[0].total(), fig(1, 0, 0, 0, 0));
    // The save after the deletion does not go to the deleted Car, whose total stays 1, nor to the
    // Truck added later.
    EXPECT_EQ(all[1].total(), fig(500, 0, 0, 0, 0));
    EXPECT_EQ(all[2].vehicle, "Truck");
    // 5 brought forward with the added line and 3 saved in April.
    EXPECT_EQ(all[2].total(), fig(8, 0, 0, 0, 0));
    EXPECT_EQ(all[3].vehicle, "Blue van");
    EXPECT_EQ(all[3].total(), fig(1000, 50, 200, 4000, 1000));  // the closed line adds nothing
    EXPECT_EQ(all[4].vehicle, "Bike");
    EXPECT_FALSE(all[4].forward);  // an opened line brings nothing forward
    EXPECT_EQ(all[4].total(), fig(4, 0, 0, 0, 0));

    const auto one = totalsOf(h, 2026, 2);
    // The slot filter keeps all three vehicles that slot 2 held in turn: Car, the one without an
    // added line, and Truck.
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(totalsOf(h, 2025).size(), 1u);
    EXPECT_EQ(totalsOf(h, 2025)[0].total(), fig(99, 0, 0, 0, 0));
}

std::string blocks(int n) {
    std::string text;
    // The full block takes three bytes in UTF-8, so it is appended as text and cannot be repeated
    // as a single char.
    for (int i = 0; i < n; ++i) text += "█";
    return text;
}

struct Printed {
    bool done;
    std::string out, err;
};

// The date picks the year and the last month shown, so the default gives January to March 2026.
Printed report(std::optional<int> slot, core::ReportStyle style, core::CalendarDate today = {2026, 3, 31}) {
    std::ostringstream out, err;
    const bool done = core::printReport(".", slot, style, today, out, err);
    return {done, out.str(), err.str()};
}

// The table's last line: the history's latest chain value, to keep elsewhere.
std::string chainLine() {
    // Reads the file when called, so the history must be complete by then; only the first 16
    // characters of the value are printed.
    return "\nHistory chain: " + core::latestChainValue("history.csv").substr(0, 16) + " (check with --verify --anchor)\n";
}

// The flag chooses block characters or plain # marks for the bars.
constexpr core::ReportStyle kUnicode{core::ListingLayout::Table, true};
constexpr core::ReportStyle kAscii{core::ListingLayout::Table, false};
constexpr core::ReportStyle kCsv{core::ListingLayout::Csv, true};

class Report : public ::testing::Test {
protected:
    testing_support::ScopedTempDir dir;
    testing_support::ScopedTimeZone zone{"UTC0"};
};

TEST_F(Report, TableAndChartOfTheYearSoFar) {
    History(2026).added(1, kVan, 1).expenses(1, 1, 100, 0, 0).expenses(1, 3, 40, 9, 1).mileage(1, 3, 80, 20).write();
    const Printed p = report(std::nullopt, kUnicode);
    EXPECT_TRUE(p.done);
    // Cost per mile is total over miles: 1250 / 5000 = 0.25, and 1400 / 5100 = 0.27; it stays
    // blank where no miles were driven. The longest bar has 80 - 4 - 1 - 3 = 72 cells, and March,
    // at half of January's cost, gets 36.
    EXPECT_EQ(p.out,
              "Slot 1: Blue van, 2026\n"
              "month            fuel  maint.  misc.  total  business  personal  cost/mi\n"
              "brought forward  1000      50    200   1250      4000      1000     0.25\n"
              "Jan               100       0      0    100         0         0\n"
              "Feb                 0       0      0      0         0         0\n"
              "Mar                40       9      1     50        80        20     0.50\n"
              "total            1140      59    201   1400      4080      1020     0.27\n"
              "\n"
              "Jan " + blocks(72) + " 100\n"
              "Feb 0\n"
              "Mar " + blocks(36) + " 50\n" + chainLine());
    size_t start = 0;
    for (size_t end; (end = p.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = p.out.substr(start, end - start);
        size_t cells = 0;
        // Skips UTF-8 continuation bytes, so a block counts as one cell and not three.
        for (char c : line) cells += (c & 0xC0) != 0x80;
        EXPECT_LE(cells, 80u) << line;
    }
}

TEST_F(Report, ChartScaledToTheLargestMonth) {
    struct Case {
        const char* what;
        std::vector<int> costs;  // January on
        core::ReportStyle style;
        std::vector<std::string> bars;  // each month's chart line
    };
    // The room for bars depends on the longest figure, a minus sign included: 74 cells for one
    // character, 72 for -20, 71 for 1000.
    const std::string full = blocks(74);  // 80 less "Jan ", the blank and the figure
    // With 74 cells for a cost of 8, a cost of 1 gets 9.25: nine blocks and a quarter one. In
    // ASCII the -3 leaves 73 cells, and 9.125 becomes nine marks. A cost of 1 beside 1000 is 0.07
    // of a cell, yet still shows the smallest mark.
    const Case cases[] = {
        {"one month, full width", {9}, kUnicode, {"Jan " + full + " 9"}},
        {"eighths", {8, 1}, kUnicode,
         {"Jan " + full + " 8", "Feb " + blocks(9) + "▎ 1"}},
        {"the thinnest bar for a cost too small to see", {1000, 1}, kUnicode,
         {"Jan " + blocks(71) + " 1000",
          "Feb ▏ 1"}},
        {"negative: no bar, its figure", {-20, 10}, kUnicode,
         {"Jan -20", "Feb " + blocks(72) + " 10"}},
        {"ASCII", {8, 1, 0, -3}, kAscii,
         {"Jan " + std::string(73, '#') + " 8", "Feb " + std::string(9, '#') + " 1", "Mar 0", "Apr -3"}},
        {"ASCII: a small cost shows one mark", {1000, 1}, kAscii, {"Jan " + std::string(71, '#') + " 1000", "Feb # 1"}},
    };
    for (const Case& c : cases) {
        // A new folder for each case, or the histories would run on into one another.
        testing_support::ScopedTempDir fresh;
        History h(2026);
        h.added(1, kCar, 1);
        for (size_t m = 0; m < c.costs.size(); ++m)
            if (c.costs[m] != 0) h.expenses(1, static_cast<int>(m) + 1, c.costs[m], 0, 0);  // 0: no save
        h.write();
        // The month of the date is the number of costs, so the chart ends with the last one given.
        const Printed p = report(1, c.style, {2026, static_cast<int>(c.costs.size()), 28});
        // The first blank line divides table from chart.
        const std::string chart = p.out.substr(p.out.find("\n\n") + 2);
        std::string expected;
        for (const std::string& bar : c.bars) expected += bar + "\n";
        expected += chainLine();
        EXPECT_EQ(chart, expected) << c.what;
    }
}

TEST_F(Report, CsvParsedBack) {
    History(2026)
        .added(1, kVan, 1)
        .expenses(1, 2, 30, 0, 0)
        .added(2, {"Car, \"red\"", 0, 0, 0, 0, 0, 0, 0}, 2)
        .mileage(2, 2, 10, 0)
        .write();
    const Printed p = report(std::nullopt, kCsv, {2026, 2, 28});
    std::vector<CsvRecord> rows;
    // readCsvRecord moves pos past the record it read, which is what ends the loop; value() throws
    // on text that does not parse.
    for (size_t pos = 0; pos < p.out.size();) rows.push_back(core::readCsvRecord(p.out, pos).value());
    // The header, then four rows a vehicle: brought forward, January, February, total.
    ASSERT_EQ(rows.size(), 1u + 4 + 4);
    EXPECT_EQ(rows[0], (CsvRecord{"slot", "vehicle", "month", "fuel", "maintenance", "misc", "total", "business_miles",
                                  "personal_miles", "cost_per_mile"}));
    EXPECT_EQ(rows[1], (CsvRecord{"1", "Blue van", "brought forward", "1000", "50", "200", "1250", "4000", "1000", "0.25"}));
    EXPECT_EQ(rows[2], (CsvRecord{"1", "Blue van", "2026-01", "0", "0", "0", "0", "0", "0", ""}));
    EXPECT_EQ(rows[3], (CsvRecord{"1", "Blue van", "2026-02", "30", "0", "0", "30", "0", "0", ""}));
    // 1280 / 5000 = 0.256, rounded to 0.26.
    EXPECT_EQ(rows[4], (CsvRecord{"1", "Blue van", "total", "1030", "50", "200", "1280", "4000", "1000", "0.26"}));
    EXPECT_EQ(rows[5][1], "Car, \"red\"");
    // Miles without cost give 0.00, whereas a month without miles leaves the field empty.
    EXPECT_EQ(rows[7], (CsvRecord{"2", "Car, \"red\"", "2026-02", "0", "0", "0", "0", "10", "0", "0.00"}));
}

TEST_F(Report, NothingYet) {
    // A script still gets the header when there is no history file at all, where a person gets a
    // sentence.
    EXPECT_EQ(report(std::nullopt, kCsv).out,
              "slot,vehicle,month,fuel,maintenance,misc,total,business_miles,personal_miles,cost_per_mile\r\n");
    EXPECT_EQ(report(std::nullopt, kUnicode).out, "Nothing recorded in history.csv for 2026 yet.\n");
    History(2026).added(1, kCar, 1).write();
    // Once a history exists its chain value is printed, even if the slot asked for has no lines.
    EXPECT_EQ(report(2, kUnicode).out, "Nothing recorded in history.csv for 2026 in slot 2 yet.\n" + chainLine());
    EXPECT_EQ(report(std::nullopt, kUnicode, {2027, 1, 1}).out,
              "Nothing recorded in history.csv for 2027 yet.\n" + chainLine());
}

TEST_F(Report, AClosedYearShowsAllItsMonths) {
    History(2025).added(1, kCar, 2).expenses(1, 11, 5, 0, 0).closed(1, 12).write();
    // With the mark in place the report takes the closed year, not the year of the date passed in,
    // and runs to December.
    testing_support::writeFile(core::kClosedMark, "2025\n");
    const Printed p = report(std::nullopt, kCsv, {2026, 1, 5});
    // December holds only the closing line, which adds no cost, yet the month is listed.
    EXPECT_NE(p.out.find("1,Car,2025-12,0,"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("1,Car,2025-11,5,"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("1,Car,total,5,"), std::string::npos) << p.out;
}

}  // namespace
