// What the log shows: --trips as CSV and as a table, --mileage-log as
// pages, with the mileage saves that recorded totals, the marks and the
// corrections.
#include <gtest/gtest.h>

#include <sstream>

#include "core/history/history.h"
#include "core/trips/mileage_log.h"
#include "core/trips/trips_listing.h"
#include "core/vehicles/data_file.h"
#include "support/trip_log_fixture.h"

namespace {

using core::TripKind;
using testing_support::kTripsNow;
using testing_support::linesOf;
using testing_support::readFile;
using testing_support::tripOf;

// Trip 1 on 20 February, entered late; a mileage save of 138 miles; trip 2
// after a gap of 10 miles, corrected to a commute; trip 3, far longer than
// the usual trip to Acme.
class TripsOutput : public testing_support::TripLogTest {
protected:
    // The steps follow the odometer: 35200 to 35262 by trip 1, to 35400 by the save, then 35410 to
    // 35450 and on to 35540. Their times of recording rise as well, from 11:10 to 12:00, with the
    // save between trips 1 and 2.
    void SetUp() override {
        TripLogTest::SetUp();
        add(tripOf(1, "2026-02-20", 35262, TripKind::Business, "Acme", "review"), kTripsNow - 3000);
        // Must be what trip 1 left in VEH.001, 4500 + 62 business and odometer 35262, because the
        // history row is made from the difference to the record after it: 100 business and 38
        // personal, 138 in all.
        const core::VehicleRecord before{"Blue van", 1234, 56, 789, 4562, 1200, 35262, 5762};
        const core::VehicleRecord after{"Blue van", 1234, 56, 789, 4662, 1238, 35400, 5900};
        // Trip 2 measures its gap from this file: 35410 - 35400 is 10. Without the new odometer it
        // would be 148.
        core::writeRecord("VEH.001", after);
        core::appendHistory("history.csv", *core::changeRow(core::HistoryEvent::Mileage, "VEH.001", before, after,
                                                            kTripsNow - 2000));
        add(tripOf(1, "2026-03-07", 35450, TripKind::Personal, "", "", 35410), kTripsNow - 1000);
        // 90 miles against the one earlier trip to Acme, 62, is more than 10 % off and gives the
        // unusual mark.
        add(tripOf(1, "2026-03-07", 35540, TripKind::Business, "Acme", "review"));
        core::TripChanges changes;
        changes.kind = TripKind::Commute;
        changes.to = "Office";
        changes.reason = "it was the way to work";
        correct(2, changes);
    }

    // Also checks that the listing succeeds and writes nothing to err, so the tests need to
    // compare only the text.
    std::string trips(core::ListingLayout layout, std::optional<int> slot = std::nullopt) {
        std::ostringstream out, err;
        EXPECT_TRUE(core::printTrips("", slot, layout, out, err));
        EXPECT_EQ(err.str(), "");
        return out.str();
    }
};

TEST_F(TripsOutput, CsvHasEachTripAsItCountsAndTheTotalsInDateOrder) {
    // Trip 2 shows its corrected kind and place, with the count of corrections and the reason in
    // the last columns, and 50 personal miles for a distance of 40, as the gap is added. The
    // totals row comes from the history and has no trip number.
    EXPECT_EQ(trips(core::ListingLayout::Csv),
              "trip,date,slot,vehicle,kind,start_odometer,end_odometer,distance,unlogged_miles,business_miles,"
              "personal_miles,from,to,purpose,party,driver,note,recorded,late,unusual,corrections,reason\r\n"
              "1,2026-02-20,1,Blue van,business,35200,35262,62,0,62,0,,Acme,review,,,,2026-03-07T11:10:00+00:00,yes,,,\r\n"
              ",2026-03-07,1,Blue van,totals,35262,35400,138,,100,38,,,,,,,2026-03-07T11:26:40+00:00,,,,\r\n"
              "2,2026-03-07,1,Blue van,commute,35410,35450,40,10,0,50,,Office,,,,,2026-03-07T11:43:20+00:00,,,1,"
              "it was the way to work\r\n"
              "3,2026-03-07,1,Blue van,business,35450,35540,90,0,90,0,,Acme,review,,,,2026-03-07T12:00:00+00:00,,yes,,\r\n");
    EXPECT_EQ(linesOf("trips.csv").size(), 5u) << "the correction is a line of its own";
    EXPECT_EQ(trips(core::ListingLayout::Csv, 2),
              "trip,date,slot,vehicle,kind,start_odometer,end_odometer,distance,unlogged_miles,business_miles,"
              "personal_miles,from,to,purpose,party,driver,note,recorded,late,unusual,corrections,reason\r\n");
}

TEST_F(TripsOutput, TheTableFitsEightyColumnsWithItsMarks) {
    const std::string table = trips(core::ListingLayout::Table);
    EXPECT_EQ(table,
              " trip  date        slot   miles  kind      to               purpose         mark\n"
              "    1  2026-02-20     1      62  business  Acme             review          L\n"
              "       2026-03-07     1     138  totals                     business 100,\n"
              "                                                            personal 38\n"
              "    2  2026-03-07     1      40  commute   Office                           CG\n"
              "    3  2026-03-07     1      90  business  Acme             review          U\n"
              "\n"
              "marks: L entered late, U unusual distance, C corrected, G a gap before it\n"
              "(unlogged miles, counted as personal)\n");
    // Both files have to go, since the totals row comes from the history and not from the trips.
    std::remove("trips.csv");
    std::remove("history.csv");
    EXPECT_EQ(trips(core::ListingLayout::Table, 3), "No trips recorded in trips.csv for slot 3.\n");
}

TEST_F(TripsOutput, TheMileageLogIsPagesWithItsHeaderCorrectionsAndAnchor) {
    std::ostringstream out, err;
    ASSERT_TRUE(core::printMileageLog("", 1, {2026, 3, 7}, out, err)) << err.str();
    const std::string text = out.str();
    EXPECT_EQ(text.find('\f'), std::string::npos) << "one page";
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(core::kLogPageLines));
    // Read from the file instead of spelled out: the 64 characters after the last comma of the
    // last line, which leaves off the line end.
    const std::string chain = linesOf("trips.csv").back().substr(linesOf("trips.csv").back().rfind(',') + 1, 64);
    // Trips give 62 + 90 = 152 business miles, the save another 100. The 79% agrees with the
    // vehicle's running totals, 4752 of 6040 miles, and not with the year's own 252 of 340, which
    // would be 74%. Trip 2 is listed as first recorded, personal, with the correction below it,
    // while the sums at the top already count it as commute.
    const std::vector<std::string> top = {
        "Mileage log of Blue van (slot 1), 2026",
        "",
        "Odometer at the year's first record: 35200; at its last: 35540",
        "",
        "Miles from trips:      business 152, commute 40, personal 10",
        "  of the personal miles, gaps between records (unlogged): 10",
        "Miles recorded as totals without trips: business 100, personal 38",
        "Business share of the year, as the statistics show it: 79%",
        "",
        "  No.  Date            Start        End   Miles  Kind",
        std::string(78, '-'),
        "    1  2026-02-20      35200      35262      62  business  entered late",
        "       to Acme; purpose: review",
        "    -  2026-03-07      35262      35400     138  totals",
        "       miles recorded as totals without trips: business 100, personal 38",
        "    2  2026-03-07      35410      35450      40  personal",
        "       a gap of 10 miles before it (odometer 35400): unlogged, counted as",
        "       personal",
        "       corrected by line 4, recorded 2026-03-07: kind 'personal' to 'commute',",
        "       to '' to 'Office'; reason: it was the way to work",
        "    3  2026-03-07      35450      35540      90  business  unusual (usual 62)",
        "       to Acme; purpose: review",
        "",
        "trips.csv ends with line 5 (4 trip lines), whose chain value is",
        chain,
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(top.size())), top);
    // The heading has 38 characters and the page number 6, so 34 spaces fill the line to 78.
    EXPECT_EQ(lines.back(), "Mileage log of Blue van (slot 1), 2026" + std::string(34, ' ') + "page 1");
}

TEST_F(TripsOutput, ALongLogGoesOnOverPagesWithTheHeadsOnEach) {
    // Each trip takes a line for the readings and one for place and purpose, so 40 of them run
    // over the first page.
    for (int i = 0; i < 40; ++i) add(tripOf(1, "2026-03-07", 35600 + 10 * i, TripKind::Business, "Depot", "delivery"));
    std::ostringstream out, err;
    ASSERT_TRUE(core::printMileageLog("", 1, {2026, 3, 7}, out, err)) << err.str();
    const std::string text = out.str();
    std::vector<std::string> pages;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find('\f', at);
        pages.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        // Has to come before the step below: npos + 1 wraps to 0 and would start over at the first
        // page.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::istringstream page(pages[p]);
        std::vector<std::string> lines;
        for (std::string line; std::getline(page, line);) {
            EXPECT_LE(line.size(), 78u) << line;
            lines.push_back(line);
        }
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(core::kLogPageLines)) << "page " << p + 1;
        EXPECT_EQ(lines.back().substr(lines.back().size() - 6), "page " + std::to_string(p + 1));
    }
    // Up to the rule the second page has only the heading and the column heads; the sums for the
    // year are not repeated.
    EXPECT_EQ(pages[1].substr(0, pages[1].find("-----")),
              "Mileage log of Blue van (slot 1), 2026\n\n  No.  Date            Start        End   Miles  Kind\n");
}

}  // namespace
