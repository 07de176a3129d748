// --verify of the trip log: trips.csv's chain and numbering, and trips and
// history agreeing, with each change made by hand named.
#include "core/trips/trips_verify.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "core/history/history_chain.h"
#include "core/text/csv.h"
#include "core/trips/trip_save.h"
#include "core/trips/trips_file.h"
#include "support/trip_log_fixture.h"

namespace {

using core::TripKind;
using testing_support::kTripsNow;
using testing_support::linesOf;
using testing_support::readFile;
using testing_support::tripOf;
using testing_support::writeFile;

// The lines keep their own line ends, so joining what linesOf gave yields the file's text again,
// which is how the table below puts both files back.
std::string join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

// Trips 1 to 3 of the Blue van, the kind of trip 2 corrected (line 5).
class TripsVerify : public testing_support::TripLogTest {
protected:
    // The readings are odometer ends, so the trips are 62, 30 and 58 miles from a start of 35200.
    // The findings below quote these numbers, and a commute counts as personal there, as trip 3
    // does with its 58.
    void SetUp() override {
        TripLogTest::SetUp();
        add(tripOf(1, "2026-03-04", 35262, TripKind::Business, "Acme", "review"), kTripsNow - 3000);
        add(tripOf(1, "2026-03-05", 35292, TripKind::Personal), kTripsNow - 2000);
        add(tripOf(1, "2026-03-06", 35350, TripKind::Commute, "Office"), kTripsNow - 1000);
        // The correction leaves trip 2's own line standing and adds a fourth one that moves its 30
        // miles: business 30, personal -30.
        core::TripChanges changes;
        changes.kind = TripKind::Business;
        changes.to = "Bank";
        changes.purpose = "loan";
        changes.reason = "it was the bank";
        correct(2, changes);
    }

    std::pair<bool, std::string> verify() {
        std::ostringstream out;
        const bool done = core::printTripsVerify("", out);
        return {done, out.str()};
    }
};

// The count leaves out the header and takes in the correction: three trips and one corrected line
// make 4.
TEST_F(TripsVerify, AWholeLogIsOneLine) {
    EXPECT_EQ(verify(), std::make_pair(true, std::string("trips: 4 lines, chain intact; every trip agrees with the history\n")));
}

TEST_F(TripsVerify, EachChangeMadeByHandIsNamed) {
    // Both sizes are asserted because the cases index up to trips[4] and history[4].
    const std::vector<std::string> trips = linesOf("trips.csv");
    const std::vector<std::string> history = linesOf("history.csv");
    ASSERT_EQ(trips.size(), 5u);
    ASSERT_EQ(history.size(), 5u);  // the header and four trip lines
    // A fifth trip line, a copy of trip 3 chained as pxm would: only the
    // history tells it.
    auto fieldsOf = [](const std::string& line) {
        // The result is dereferenced unchecked, so the line passed in must be a whole record.
        std::size_t pos = 0;
        return *core::readCsvRecord(line, pos);
    };
    // The chain value is the last field. The forged line takes over trip 3's fields without its
    // value, gets number 5 to follow the four stored lines, and is hashed onto the last line's
    // value, so neither chain nor numbering gives it away.
    std::string previous = fieldsOf(trips[4]).back();
    core::CsvRecord forged = fieldsOf(trips[3]);
    forged.pop_back();
    forged[core::kTripNumber] = "5";
    const std::string inserted = core::tripsLineFormat().chained(previous, forged);
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string finding;  // the first problem named
    };
    const Case cases[] = {
        {"a purpose changed", [&] {
             // If "review" were not on the line, find would give npos and replace would throw, so
             // the case cannot pass by changing nothing.
             std::string line = trips[1];
             line.replace(line.find("review"), 6, "visit!");
             writeFile("trips.csv", trips[0] + line + trips[2] + trips[3] + trips[4]);
         },
         "trips.csv line 2 (trip 1): the chain breaks here: this line or the one before it was changed, removed or "
         "added outside pxm"},
        {"a trip removed", [&] { writeFile("trips.csv", trips[0] + trips[1] + trips[3] + trips[4]); },
         "trips.csv line 3 (trip 3): the chain breaks here: this line or the one before it was changed, removed or "
         "added outside pxm"},
        {"the last line removed", [&] { writeFile("trips.csv", trips[0] + trips[1] + trips[2] + trips[3]); },
         "history.csv line 5 (a trip, 2026-03-07T12:00:00+00:00, business 30, personal -30) has no trip in trips.csv: "
         "removed outside pxm?"},
        {"a line put in with its chain", [&] { writeFile("trips.csv", join(trips) + inserted); },
         "trip 5 (trips.csv line 6, business 0, personal 58) has no history line: added outside pxm, or its history "
         "line removed"},
        {"a line put in as it stands", [&] { writeFile("trips.csv", trips[0] + trips[1] + trips[1] + trips[2] + trips[3] + trips[4]); },
         "trips.csv line 3 (trip 1): the chain breaks here: this line or the one before it was changed, removed or "
         "added outside pxm"},
        {"a trip's history line removed", [&] { writeFile("history.csv", history[0] + history[1] + history[3] + history[4]); },
         "trip 2 (trips.csv line 3, business 0, personal 30) has no history line: added outside pxm, or its history "
         "line removed"},
        {"a trip's miles changed in the history", [&] {
             // The miles still add up to 62, so a check of the sum alone would pass; business and
             // personal have to be compared one by one.
             std::string line = history[1];
             line.replace(line.find(",62,0,"), 6, ",60,2,");
             writeFile("history.csv", history[0] + line + history[2] + history[3] + history[4]);
         },
         "trip 1 (trips.csv line 2) moved business 62, personal 0, but its history.csv line 2 says business 60, personal 2: "
         "one was changed outside pxm"},
    };
    // Each change runs on whole files, and both are written back after it, since a change may
    // touch either. Without that a later case would report an earlier case's damage as its first
    // line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const auto [done, out] = verify();
        EXPECT_FALSE(done);
        // The first line is compared whole, with its line number and miles; further findings may
        // follow it.
        EXPECT_EQ(out.substr(0, out.find('\n')), c.finding) << out;
        EXPECT_NE(out.find(" found\n"), std::string::npos) << out;
        writeFile("trips.csv", join(trips));
        writeFile("history.csv", join(history));
    }
}

TEST_F(TripsVerify, NoTripLogNoWord) {
    // A missing log is no problem: the result stays true and nothing is printed, not even a count
    // of 0 lines.
    std::remove("trips.csv");
    std::remove("history.csv");
    EXPECT_EQ(verify(), std::make_pair(true, std::string()));
}

}  // namespace
