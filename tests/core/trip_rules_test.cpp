// The rules of the trip log, each checked where a user sees it: in
// trips.csv, in the vehicle file and in history.csv.
#include "core/trips/trip_rules.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/trips/trip_save.h"
#include "support/trip_log_fixture.h"

namespace {

using core::TripKind;
using testing_support::kTripsNow;
using testing_support::lastLineWithoutChain;
using testing_support::readFile;
using testing_support::tripOf;
using testing_support::writeFile;

// Noon UTC on 7 March 2026, the form in which both files write kTripsNow. Moving the fixture's
// clock means changing this text and the dates that count as late or after today.
const std::string kAt = "2026-03-07T12:00:00+00:00";
const std::string kTripsHeader =
    "trip,recorded,slot,vehicle,date,start_odometer,end_odometer,distance,unlogged_miles,kind,from,to,purpose,party,"
    "driver,note,corrects,reason,chain\r\n";

class TripRules : public testing_support::TripLogTest {};

// A row is checked either as a refusal, where the files must stay as they were, or as a recorded
// trip, where three files have to agree on the miles: trips.csv on distance and gap, VEH.001 on
// the new totals, history.csv on the change.
TEST_F(TripRules, EachRuleInTheLogTheVehicleFileAndTheHistory) {
    // Filled by position: a refused case stops after the refusal, and the other fields stay empty
    // because they are not looked at. The field stored comes last, so that only a case starting
    // from another vehicle line has to spell out the empty fields before it.
    struct Case {
        const char* name;
        std::vector<core::TripEntry> earlier;  // recorded first, a day apart
        core::TripEntry entry;
        std::string refusal;       // empty: recorded as below
        std::string trip = {};     // its line in trips.csv, without the chain
        std::string vehicle = {};  // VEH.001
        // Empty when the entry moves no miles: history.csv must then be the same as before the
        // entry.
        std::string history = {};  // its history line, without the chain
        std::string warning = {};  // a part of the one warning, or empty for none
        std::string stored = testing_support::kBlueVanLine;  // VEH.001 before
    };
    // A business trip of slot 1. Without a start it begins at the stored odometer, so an end of
    // 35262 after 35200 is 62 miles; a case that needs a gap or a backward start passes the start
    // as the last argument.
    auto business = [](const char* date, int32_t end, const char* to = "Acme Ltd, Leeds",
                       const char* purpose = "quarterly review", std::optional<int32_t> start = std::nullopt) {
        return tripOf(1, date, end, TripKind::Business, to, purpose, start);
    };
    // The stored line holds 4500 business and 1200 personal miles, odometer 35200, total 5700. A
    // start of 35240 puts the gap of 40 on personal (1240), the 22 miles driven on business
    // (4522), and all 62 on the total (5762). Three trips to Acme of 40, 42 and 38 miles make the
    // usual 40: 45 is 5 off and gets the mark, 44 is 4 off and does not, even with the place in
    // other letter case and spacing. A total of 2147483600 plus 62 passes 2147483647 and is
    // refused; an odometer at that limit is recorded.
    const Case cases[] = {
        {"starts at the odometer: business miles", {}, business("2026-03-07", 35262), "",
         "1," + kAt + ",1,Blue van,2026-03-07,35200,35262,62,0,business,,\"Acme Ltd, Leeds\",quarterly review,,,,,",
         "\"Blue van\",1234,56,789,4562,1200,35262,5762\r\n",
         kAt + ",1,Blue van,trip,,,,62,0,35200,35262,1234,56,789,4562,1200,35262,5762", ""},
        {"starts above the odometer: the gap is personal and unlogged", {},
         business("2026-03-07", 35262, "Acme Ltd, Leeds", "quarterly review", 35240), "",
         "1," + kAt + ",1,Blue van,2026-03-07,35240,35262,22,40,business,,\"Acme Ltd, Leeds\",quarterly review,,,,,",
         "\"Blue van\",1234,56,789,4522,1240,35262,5762\r\n",
         kAt + ",1,Blue van,trip,,,,22,40,35200,35262,1234,56,789,4522,1240,35262,5762",
         "40 miles between the odometer's last reading 35200 and the start are not logged"},
        {"starts below the odometer", {}, business("2026-03-07", 35262, "Acme", "review", 35199),
         "the start 35199 is below the vehicle's odometer 35200: the odometer does not run back"},
        {"a commute is personal miles", {}, tripOf(1, "2026-03-07", 35230, TripKind::Commute, "Office"), "",
         "1," + kAt + ",1,Blue van,2026-03-07,35200,35230,30,0,commute,,Office,,,,,,",
         "\"Blue van\",1234,56,789,4500,1230,35230,5730\r\n",
         kAt + ",1,Blue van,trip,,,,0,30,35200,35230,1234,56,789,4500,1230,35230,5730", ""},
        {"a personal trip needs no destination", {}, tripOf(1, "2026-03-07", 35210, TripKind::Personal), "",
         "1," + kAt + ",1,Blue van,2026-03-07,35200,35210,10,0,personal,,,,,,,,",
         "\"Blue van\",1234,56,789,4500,1210,35210,5710\r\n",
         kAt + ",1,Blue van,trip,,,,0,10,35200,35210,1234,56,789,4500,1210,35210,5710", ""},
        {"an ending equal to the start books nothing", {}, business("2026-03-07", 35200), "",
         "1," + kAt + ",1,Blue van,2026-03-07,35200,35200,0,0,business,,\"Acme Ltd, Leeds\",quarterly review,,,,,",
         testing_support::kBlueVanLine, "", ""},
        {"a business trip without a purpose", {}, business("2026-03-07", 35262, "Acme", "  "),
         "a business trip needs its destination and its purpose (--to and --purpose)"},
        {"a business trip without a destination", {}, business("2026-03-07", 35262, "", "review"),
         "a business trip needs its destination and its purpose (--to and --purpose)"},
        {"a vague purpose is saved with a warning", {}, business("2026-03-07", 35262, "Acme", " Work. "), "",
         "1," + kAt + ",1,Blue van,2026-03-07,35200,35262,62,0,business,,Acme, Work. ,,,,,",
         "\"Blue van\",1234,56,789,4562,1200,35262,5762\r\n",
         kAt + ",1,Blue van,trip,,,,62,0,35200,35262,1234,56,789,4562,1200,35262,5762",
         "the purpose ' Work. ' says nothing of the business"},
        {"eight days after its date is late", {}, business("2026-02-27", 35262), "",
         "1," + kAt + ",1,Blue van,2026-02-27,35200,35262,62,0,business,,\"Acme Ltd, Leeds\",quarterly review,,,,,",
         "\"Blue van\",1234,56,789,4562,1200,35262,5762\r\n",
         kAt + ",1,Blue van,trip,,,,62,0,35200,35262,1234,56,789,4562,1200,35262,5762",
         "recorded 8 days after its date: marked as entered late"},
        {"a date after today", {}, business("2026-03-08", 35262), "the trip's date 2026-03-08 is after today, 2026-03-07"},
        {"a date before the vehicle's latest trip", {business("2026-03-05", 35262)}, business("2026-03-04", 35300),
         "the date 2026-03-04 is before 2026-03-05, the date of the vehicle's latest trip (1): dates follow the odometer"},
        {"more than 10 % from the usual distance", {business("2026-03-01", 35240), business("2026-03-02", 35282),
                                                    business("2026-03-03", 35320)},
         business("2026-03-04", 35365), "",
         "4," + kAt + ",1,Blue van,2026-03-04,35320,35365,45,0,business,,\"Acme Ltd, Leeds\",quarterly review,,,,,",
         "\"Blue van\",1234,56,789,4665,1200,35365,5865\r\n",
         kAt + ",1,Blue van,trip,,,,45,0,35320,35365,1234,56,789,4665,1200,35365,5865",
         "45 miles differ by more than 10 % from the usual 40 to 'Acme Ltd, Leeds': marked as unusual"},
        {"within 10 % of the usual distance", {business("2026-03-01", 35240), business("2026-03-02", 35282),
                                               business("2026-03-03", 35320)},
         business("2026-03-04", 35364, "acme  LTD, leeds"), "",
         "4," + kAt + ",1,Blue van,2026-03-04,35320,35364,44,0,business,,\"acme  LTD, leeds\",quarterly review,,,,,",
         "\"Blue van\",1234,56,789,4664,1200,35364,5864\r\n",
         kAt + ",1,Blue van,trip,,,,44,0,35320,35364,1234,56,789,4664,1200,35364,5864", ""},
        {"an end below the start", {}, business("2026-03-07", 35220, "Acme", "review", 35250),
         "the end 35220 is below the start 35250: a trip has no negative distance"},
        {"a total beyond 32 bits", {}, business("2026-03-07", 35262, "Acme", "review"),
         "the totals would leave the range of whole miles pxm keeps (at most 2147483647)", "", "", "", "",
         "\"Blue van\",1234,56,789,4500,1200,35200,2147483600\r\n"},
        {"an odometer beyond 32 bits", {}, business("2026-03-07", 2147483647, "Acme", "review"), "",
         "1," + kAt + ",1,Blue van,2026-03-07,35200,2147483647,2147448447,0,business,,Acme,review,,,,,",
         "\"Blue van\",1234,56,789,2147452947,1200,2147483647,2147454147\r\n",
         kAt + ",1,Blue van,trip,,,,2147448447,0,35200,2147483647,1234,56,789,2147452947,1200,2147483647,2147454147"},
        {"an empty slot", {}, tripOf(3, "2026-03-07", 10, TripKind::Personal), "VEH.003: no vehicle stored (empty slot)"},
        {"a text with a control character", {}, business("2026-03-07", 35262, "Acme\x1b[2J", "review"),
         "the destination holds a control character"},
        {"a text that is not UTF-8", {}, business("2026-03-07", 35262, "Caf\xe9", "review"),
         "the destination is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory. Without the removal the trips of the case before would
        // stay in the log and shift the numbers and the usual distance. A file that is not there
        // does no harm, as the result of std::remove is not looked at.
        for (const char* name : {"trips.csv", "history.csv"}) std::remove(name);
        writeFile("VEH.001", c.stored);
        // Three earlier trips are recorded at noon on 4, 5 and 6 March, so the entry itself,
        // recorded on the 7th, is the newest line. Their own dates lie before those days, because
        // a date after the day of recording is refused.
        std::time_t when = kTripsNow - 86400 * static_cast<std::time_t>(c.earlier.size());
        for (const core::TripEntry& e : c.earlier) add(e, when), when += 86400;
        // Taken after the earlier trips and before the entry, so it serves both as the state a
        // refusal must leave and, in element 2, as the history.csv that a case without miles must
        // keep.
        const std::vector<std::string> before = files();
        const core::TripResult result = core::addTrip("", c.entry, kTripsNow);
        EXPECT_EQ(result.refusal, c.refusal);
        if (!c.refusal.empty()) {
            EXPECT_EQ(files(), before) << "a refusal writes nothing";
            continue;
        }
        EXPECT_EQ(result.number, c.earlier.size() + 1);
        EXPECT_EQ(testing_support::linesOf("trips.csv").front(), kTripsHeader);
        EXPECT_EQ(lastLineWithoutChain("trips.csv"), c.trip);
        EXPECT_EQ(readFile("VEH.001"), c.vehicle);
        // An expected line is compared with the last line alone, no expected line with the whole
        // file. A trip from 35200 to 35200 takes the second way: it gets its line in trips.csv,
        // but none in the history.
        const std::string history = c.history.empty() ? readFile("history.csv") : lastLineWithoutChain("history.csv");
        EXPECT_EQ(history, c.history.empty() ? before[2] : c.history);
        if (c.warning.empty()) {
            // The message after << is evaluated only when the check fails, which means there is a
            // first warning; on an empty list front() is not reached.
            EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
        } else {
            // Ends the whole test unless there is exactly one warning, as the next line reads
            // element 0.
            ASSERT_EQ(result.warnings.size(), 1u);
            EXPECT_NE(result.warnings[0].find(c.warning), std::string::npos) << result.warnings[0];
        }
    }
}

// Trip 1 (business, 62 miles to Acme on the 5th), trip 2 (personal, 30 on
// the 6th), then one correction.
TEST_F(TripRules, CorrectionsAreNewLinesAndMoveTheMilesTheyChange) {
    struct Case {
        const char* name;
        uint32_t number;
        // Applied to a fresh TripChanges. A field the function does not set stays as the trip has
        // it: the change to personal below keeps Acme and review.
        std::function<void(core::TripChanges&)> change;
        std::string refusal;
        std::string trip = {};     // the correction's line, without the chain
        std::string vehicle = {};  // VEH.001 after it
        std::string history = {};  // the new history line, without the chain; empty: none written
    };
    // The vehicle after both trips and before the correction: 4500 + 62 business, 1200 + 30
    // personal, odometer 35292, total 5700 + 92. A correction that moves no miles must leave
    // exactly this.
    const std::string after2 = "\"Blue van\",1234,56,789,4562,1230,35292,5792\r\n";
    // Only the difference is booked. Making trip 1 personal writes -62 and 62 to the history with
    // the odometer at 35292 on both sides; ending trip 2 at 35300 instead of 35292 adds 8 personal
    // miles. Starting trip 2 at 35270 cuts it from 30 to 22 miles and leaves 8 unlogged, which are
    // personal too, so neither the vehicle nor the history changes. Trip 1 keeps its readings
    // because trip 2 begins where it ended.
    const Case cases[] = {
        {"business to personal moves the distance", 1,
         [](auto& c) { c.kind = TripKind::Personal, c.reason = "a friend's, not a customer's"; }, "",
         "3," + kAt + ",1,Blue van,2026-03-05,35200,35262,62,0,personal,,Acme,review,,,,1,\"a friend's, not a customer's\"",
         "\"Blue van\",1234,56,789,4500,1292,35292,5792\r\n",
         kAt + ",1,Blue van,trip,,,,-62,62,35292,35292,1234,56,789,4500,1292,35292,5792"},
        {"a new place moves no miles", 1, [](auto& c) { c.to = "Acme, York", c.reason = "the other office"; }, "",
         "3," + kAt + ",1,Blue van,2026-03-05,35200,35262,62,0,business,,\"Acme, York\",review,,,,1,the other office",
         after2, ""},
        {"the readings of a trip a later trip follows", 1, [](auto& c) { c.end = 35270, c.reason = "misread"; },
         "the odometer readings of trip 1 stay: trip 2 follows it"},
        {"the readings of the latest trip", 2, [](auto& c) { c.end = 35300, c.reason = "misread"; }, "",
         "3," + kAt + ",1,Blue van,2026-03-06,35262,35300,38,0,personal,,,,,,,2,misread",
         "\"Blue van\",1234,56,789,4562,1238,35300,5800\r\n",
         kAt + ",1,Blue van,trip,,,,0,8,35292,35300,1234,56,789,4562,1238,35300,5800"},
        {"a start that leaves a gap", 2, [](auto& c) { c.start = 35270, c.reason = "misread"; }, "",
         "3," + kAt + ",1,Blue van,2026-03-06,35270,35292,22,8,personal,,,,,,,2,misread", after2, ""},
        {"a start below the odometer the trip found", 2, [](auto& c) { c.start = 35261, c.reason = "misread"; },
         "the start 35261 is below 35262, the odometer the trip found: the odometer does not run back"},
        {"a date before the trip before it", 2, [](auto& c) { c.date = core::CalendarDate{2026, 3, 4}, c.reason = "x"; },
         "the date 2026-03-04 is before the date of trip 1, which comes before it: dates follow the odometer"},
        {"to business without a purpose", 2, [](auto& c) { c.kind = TripKind::Business, c.to = "Bank", c.reason = "x"; },
         "a business trip needs its destination and its purpose (--to and --purpose)"},
        {"without a reason", 1, [](auto& c) { c.kind = TripKind::Personal, c.reason = " "; },
         "a correction needs its reason (--reason)"},
        {"that changes nothing", 2, [](auto& c) { c.kind = TripKind::Personal, c.reason = "x"; },
         "the correction changes nothing of trip 2"},
        {"of a trip that is not there", 9, [](auto& c) { c.reason = "x"; }, "no trip 9 in trips.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"trips.csv", "history.csv"}) std::remove(name);
        writeFile("VEH.001", testing_support::kBlueVanLine);
        // The order matters, as each trip starts at the odometer it finds: trip 1 runs from 35200
        // to 35262, trip 2 from there to 35292. Both times lie before kTripsNow, the time of the
        // correction.
        add(tripOf(1, "2026-03-05", 35262, TripKind::Business, "Acme", "review"), kTripsNow - 86400);
        add(tripOf(1, "2026-03-06", 35292, TripKind::Personal), kTripsNow - 3600);
        const std::vector<std::string> before = files();
        core::TripChanges changes;
        c.change(changes);
        const core::TripResult result = core::correctTrip("", c.number, changes, kTripsNow);
        EXPECT_EQ(result.refusal, c.refusal);
        if (!c.refusal.empty()) {
            EXPECT_EQ(files(), before) << "a refusal writes nothing";
            continue;
        }
        // The correction takes the next number in the log, whichever trip it corrects; the trip's
        // own number goes into the corrects column.
        EXPECT_EQ(result.number, 3u);
        EXPECT_EQ(lastLineWithoutChain("trips.csv"), c.trip);
        EXPECT_EQ(readFile("VEH.001"), c.vehicle);
        const std::string history = c.history.empty() ? readFile("history.csv") : lastLineWithoutChain("history.csv");
        EXPECT_EQ(history, c.history.empty() ? before[2] : c.history);
    }
}

// The latest correction counts, and a correction's number stands for the
// trip it corrects; a later mileage save keeps the readings as they are.
TEST_F(TripRules, TheLatestCorrectionCounts) {
    add(tripOf(1, "2026-03-05", 35262, TripKind::Business, "Acme", "review"));
    core::TripChanges toPersonal;
    toPersonal.kind = TripKind::Personal;
    toPersonal.reason = "private";
    EXPECT_EQ(correct(1, toPersonal), 2u);
    core::TripChanges back;
    back.kind = TripKind::Business;
    back.purpose = "annual review";
    back.reason = "it was business after all";
    EXPECT_EQ(correct(2, back), 3u);
    EXPECT_EQ(lastLineWithoutChain("trips.csv"),
              "3," + kAt + ",1,Blue van,2026-03-05,35200,35262,62,0,business,,Acme,annual review,,,,1,"
              "it was business after all");
    EXPECT_EQ(readFile("VEH.001"), "\"Blue van\",1234,56,789,4562,1200,35262,5762\r\n");
    // The odometer moved on without a trip: the readings stay.
    writeFile("VEH.001", "\"Blue van\",1234,56,789,4562,1238,35300,5800\r\n");
    core::TripChanges readings;
    readings.end = 35270;
    readings.reason = "misread";
    // Trip 1 is still the last trip in the log, so no following trip stands in the way; the
    // refusal comes from the vehicle file, where the odometer reads 35300 and not the 35262 the
    // trip ended at.
    EXPECT_EQ(core::correctTrip("", 1, readings, kTripsNow).refusal,
              "the odometer readings of trip 1 stay: the vehicle's odometer has moved on to 35300 since");
}

// Recorded after its year's end, a trip is booked in the year it is
// recorded in, as its history line is: the warning says so.
TEST_F(TripRules, ATripOfTheYearBeforeCountsInTheYearItIsRecordedIn) {
    const std::time_t secondOfJanuary = 1767355200;  // 2026-01-02 12:00 UTC
    const core::TripResult result =
        core::addTrip("", tripOf(1, "2025-12-30", 35262, TripKind::Business, "Acme", "review"), secondOfJanuary);
    EXPECT_EQ(result.refusal, "");
    // The whole list is compared, so a second warning would fail the test. The trip is recorded
    // three days after its date, too soon to be marked as late.
    EXPECT_EQ(result.warnings,
              std::vector<std::string>{"dated in 2025 but recorded in 2026: its miles count in 2026's totals and log"});
    EXPECT_EQ(lastLineWithoutChain("history.csv").substr(0, 10), "2026-01-02");
}

}  // namespace
