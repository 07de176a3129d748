// The Trips form: a trip typed and saved under the log's rules, checked on
// the screen and in trips.csv, the vehicle file and history.csv; its
// corrections, the destinations it offers again, leaving it, printing the
// log; reached from the main menu's Trips title.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/vehicles/data_file.h"
#include "forms/trips_entry.h"
#include "support/forms_harness.h"
#include "support/sample_data.h"
#include "support/trip_log_fixture.h"

namespace {

using testing_support::BoxSeen;
using testing_support::contains;
using testing_support::FormsHarness;
using testing_support::kBlueVan;
using testing_support::kBlueVanLine;
using testing_support::lastLineWithoutChain;
using testing_support::readFile;
using testing_support::tripOf;
using testing_support::writeFile;
using toolkit::FormId;
using toolkit::InputEvent;
using toolkit::KeyCode;

// The same three keys serve in two ways: Alt+S saves a new trip or a correction, and Alt+R first
// takes a trip for correction, then, pressed again while correcting, saves it.
const InputEvent kSave = InputEvent::altChar('s');
const InputEvent kCorrect = InputEvent::altChar('r');
const InputEvent kUseOffer = InputEvent::altChar('u');

// `text` typed into the box `name` in place of what it holds, as a user
// clicks it and erases it (no box of these tests holds more than 40).
void typeInto(FormsHarness& h, const char* name, const std::string& text) {
    // End comes first because the backspaces only erase to the left of the caret, and a click may
    // leave it in the middle of the text.
    h.clickControl(FormId::Trips, name).key(InputEvent::named(KeyCode::End));
    h.type(std::string(40, '\b')).type(text);
}

// The screen's rows, for a failed assertion.
std::string screenOf(FormsHarness& h) {
    // The leading line break starts the screen on a line of its own, after the case's name in a
    // failure message.
    std::string text = "\n";
    for (int r = 0; r < toolkit::kRows; ++r) text += h.row(r) + "\n";
    return text;
}

// Each test starts with the form open on the blue van: business 4500, personal 1200, odometer
// 35200, total 5700. The zone is declared before the harness, so it is in force before the harness
// is built and until after it is gone; the "+00:00" in the expected lines rests on it.
struct TripsForm : ::testing::Test {
    testing_support::ScopedTimeZone zone{"UTC0"};
    FormsHarness h;

    void SetUp() override { open(); }
    // SetUp has already shown the form once, so a test that wants another vehicle unloads it
    // before it calls this again.
    void open(const core::VehicleRecord& v = kBlueVan) { h.showWith(FormId::Trips, "VEH.001", v); }
    // Trips recorded before the form opened (as from the command line).
    void recordedBefore(const std::vector<core::TripEntry>& trips) {
        // The form is unloaded and shown again so that it opens on the trips just recorded, with
        // its list, its start odometer and its offers drawn from them.
        h.tk.unload(FormId::Trips);
        // An ASSERT in a helper leaves only the helper: after a refused trip the test itself goes
        // on, with the form still unloaded. The trips are added in the order given, each moving
        // the odometer on for the next.
        for (const core::TripEntry& t : trips) ASSERT_EQ(core::addTrip("", t, h.now).refusal, "");
        // Adding a trip rewrites VEH.001, so the program's record and its stamp of the file are
        // read again here. Without this the form would open on the old totals and a stamp that no
        // longer matches the file.
        core::readRecord("VEH.001", h.state.vehicle);
        h.state.dataFileStamp = core::stampOf("VEH.001");
        h.tk.show(FormId::Trips);
    }
    // Returns the fixture so that calls can be chained. The boxes are filled in the order of the
    // calls, which matters where one entry changes what another key does, as with an offered
    // destination.
    TripsForm& fill(const char* name, const std::string& text) {
        typeInto(h, name, text);
        return *this;
    }
    std::string box(const char* name) { return h.text(FormId::Trips, name); }
    // The three files a save may write, always in this order. A file that does not exist reads as
    // "<missing>", so comparing two results also shows that none was created.
    std::vector<std::string> files() { return {readFile("trips.csv"), readFile("VEH.001"), readFile("history.csv")}; }
    // The boxes pile up over all runs of a test, so the list holds those of earlier runs too,
    // oldest first.
    std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const BoxSeen& b : h.boxes()) texts.push_back(b.text);
        return texts;
    }
};

// One trip typed on the screen and saved with every question answered OK.
struct RuleCase {
    const char* name;
    std::vector<std::pair<const char*, std::string>> typed;  // box, text
    // The form opens with business chosen, so 0 tests that default, while 'b' presses its key
    // although it is chosen already.
    char kind;                        // the kind's access key; 0 leaves business
    // Its size is also the number of Enters typed after Save, so a refusal counts as a box as
    // well.
    std::vector<std::string> asked;   // the texts of the boxes shown, in order
    // When this is nullptr, the two file fields below are not read and the case expects all files
    // as they were.
    const char* tripLine;             // trips.csv's last line without its chain; nullptr: nothing written
    const char* vehicle;              // VEH.001 after it
    const char* historyLine;          // history.csv's last line without its chain
    const char* shown;                // on the screen afterwards
};

// Date and start come filled in, so the caret waits in the first box the user has to type, the end
// odometer. The bytes looked for in row 23 are the bottom left corner and line of a frame in code
// page 437.
TEST_F(TripsForm, OpensWithTodayAndTheOdometerFilledIn) {
    h.run();
    EXPECT_EQ(box("tripDate"), "2026-03-07");
    EXPECT_EQ(box("startOdometer"), "35200");
    EXPECT_EQ(box("endOdometer"), "");
    EXPECT_EQ(h.focusedControl(), "endOdometer");
    EXPECT_TRUE(h.shows("Current Vehicle: Blue van    Odometer: 35,200"));
    EXPECT_TRUE(h.shows("(*) Business    ( ) Commute     ( ) Personal"));
    // Within rows 1 to 23, below the banner's row, as on a terminal of 24 rows.
    EXPECT_EQ(h.find("Trips").first, 1);
    EXPECT_EQ(h.row(23).substr(0, 3), "\xC0\xC4\xC4");
}

TEST(TripsFormRules, EachRuleOnTheScreenAndInTheFiles) {
    // The totals follow from the blue van's. With the gap, 35262 - 35210 = 52 miles go to business
    // (4500 to 4552), the 10 from 35200 to 35210 to personal (1200 to 1210), and the total grows
    // by both, 5700 to 5762. The history line starts at the last reading, 35200, not at the start
    // typed. The late trip counts 8 days from 20 to 28 February and 7 in March, 15 in all.
    const RuleCase cases[] = {
        {"start at the odometer, business",
         {{"endOdometer", "35262"}, {"toPlace", "Acme Ltd"}, {"purpose", "quarterly review"}, {"party", "J. Smith"}},
         0,
         {"Save this trip?"},
         "1,2026-03-07T12:00:00+00:00,1,Blue van,2026-03-07,35200,35262,62,0,business,,Acme Ltd,quarterly review,"
         "J. Smith,,,,",
         "\"Blue van\",1234,56,789,4562,1200,35262,5762\r\n",
         "2026-03-07T12:00:00+00:00,1,Blue van,trip,,,,62,0,35200,35262,1234,56,789,4562,1200,35262,5762",
         "    1 2026-03-07     62 business      Acme Ltd: quarterly review"},
        {"start above the odometer: a gap, counted as personal",
         {{"startOdometer", "35210"}, {"endOdometer", "35262"}, {"toPlace", "Acme Ltd"}, {"purpose", "review"}},
         0,
         {"10 miles between the odometer's last reading 35200 and the start are not logged: counted as personal "
          "miles.\rSave this trip?"},
         "1,2026-03-07T12:00:00+00:00,1,Blue van,2026-03-07,35210,35262,52,10,business,,Acme Ltd,review,,,,,",
         "\"Blue van\",1234,56,789,4552,1210,35262,5762\r\n",
         "2026-03-07T12:00:00+00:00,1,Blue van,trip,,,,52,10,35200,35262,1234,56,789,4552,1210,35262,5762",
         "    1 2026-03-07     52 business G    Acme Ltd: review"},
        {"start below the odometer: refused",
         {{"startOdometer", "35100"}, {"endOdometer", "35262"}, {"toPlace", "Acme Ltd"}, {"purpose", "review"}},
         0,
         {"The start 35100 is below the vehicle's odometer 35200: the odometer does not run back."},
         nullptr, nullptr, nullptr, "Start: 35100"},
        {"a commute is personal miles",
         {{"endOdometer", "35230"}, {"toPlace", "Office"}},
         'm',
         {"Save this trip?"},
         "1,2026-03-07T12:00:00+00:00,1,Blue van,2026-03-07,35200,35230,30,0,commute,,Office,,,,,,",
         "\"Blue van\",1234,56,789,4500,1230,35230,5730\r\n",
         "2026-03-07T12:00:00+00:00,1,Blue van,trip,,,,0,30,35200,35230,1234,56,789,4500,1230,35230,5730",
         "    1 2026-03-07     30 commute       Office"},
        {"a personal trip, with nothing but its end",
         {{"endOdometer", "35,212"}},
         'p',
         {"Save this trip?"},
         "1,2026-03-07T12:00:00+00:00,1,Blue van,2026-03-07,35200,35212,12,0,personal,,,,,,,,",
         "\"Blue van\",1234,56,789,4500,1212,35212,5712\r\n",
         "2026-03-07T12:00:00+00:00,1,Blue van,trip,,,,0,12,35200,35212,1234,56,789,4500,1212,35212,5712",
         "    1 2026-03-07     12 personal"},
        {"a business trip without its purpose: refused",
         {{"endOdometer", "35262"}, {"toPlace", "Acme Ltd"}},
         'b',
         {"A business trip needs its purpose: type what it was for."},
         nullptr, nullptr, nullptr, "Purpose:"},
        {"a vague purpose, saved all the same",
         {{"endOdometer", "35262"}, {"toPlace", "Acme Ltd"}, {"purpose", "Work."}},
         0,
         {"The purpose 'Work.' says nothing of the business: tax offices ask what the trip was for.\r"
          "Save it all the same?",
          "Save this trip?"},
         "1,2026-03-07T12:00:00+00:00,1,Blue van,2026-03-07,35200,35262,62,0,business,,Acme Ltd,Work.,,,,,",
         "\"Blue van\",1234,56,789,4562,1200,35262,5762\r\n",
         "2026-03-07T12:00:00+00:00,1,Blue van,trip,,,,62,0,35200,35262,1234,56,789,4562,1200,35262,5762",
         "Acme Ltd: Work."},
        {"entered late",
         {{"tripDate", "2026-02-20"}, {"endOdometer", "35262"}, {"toPlace", "Acme Ltd"}, {"purpose", "review"}},
         0,
         {"Recorded 15 days after its date: marked as entered late.\rSave this trip?"},
         "1,2026-03-07T12:00:00+00:00,1,Blue van,2026-02-20,35200,35262,62,0,business,,Acme Ltd,review,,,,,",
         "\"Blue van\",1234,56,789,4562,1200,35262,5762\r\n",
         "2026-03-07T12:00:00+00:00,1,Blue van,trip,,,,62,0,35200,35262,1234,56,789,4562,1200,35262,5762",
         "marked entered late"},
        {"a date after today: refused",
         {{"tripDate", "2026-03-08"}, {"endOdometer", "35262"}},
         'p',
         {"The trip's date 2026-03-08 is after today, 2026-03-07."},
         nullptr, nullptr, nullptr, "Date: 2026-03-08"},
        {"no day",
         {{"tripDate", "2026-02-30"}, {"endOdometer", "35262"}},
         'p',
         {"The date '2026-02-30' is no day: February 2026 has 28 days."},
         nullptr, nullptr, nullptr, "Date: 2026-02-30"},
        {"an end that is no reading",
         {{"endOdometer", "35262.5"}},
         'p',
         {"The end odometer '35262.5' is no whole number of miles from 0 to 2147483647."},
         nullptr, nullptr, nullptr, "End: 35262.5"},
    };
    // Each case gets a harness of its own, since the refused cases expect no trips.csv although
    // cases before them have written one.
    for (const RuleCase& c : cases) {
        testing_support::ScopedTimeZone zone{"UTC0"};
        FormsHarness h;
        h.showWith(FormId::Trips, "VEH.001", kBlueVan);
        // The boxes are filled in the order listed, and the kind is chosen after them, so the
        // choice is the last thing changed before Save.
        for (const auto& [name, text] : c.typed) typeInto(h, name, text);
        if (c.kind) h.key(InputEvent::altChar(static_cast<uint8_t>(c.kind)));
        // One Enter for each box expected. The texts are compared afterwards, so a box too many or
        // too few shows up as a difference in the list.
        h.key(kSave).type(std::string(c.asked.size(), '\r'));
        h.run();
        std::vector<std::string> asked;
        for (const BoxSeen& b : h.boxes()) asked.push_back(b.text);
        EXPECT_EQ(asked, c.asked) << c.name;
        // For a refused trip this is text from the entry boxes: what was typed stays there to be
        // put right.
        EXPECT_TRUE(h.shows(c.shown)) << c.name << screenOf(h);
        // A refusal must leave the files and the program's own record untouched. The case ends
        // here because its remaining texts are null and must not be compared.
        if (!c.tripLine) {
            EXPECT_EQ(readFile("trips.csv"), "<missing>") << c.name;
            EXPECT_EQ(readFile("VEH.001"), kBlueVanLine) << c.name;
            EXPECT_EQ(readFile("history.csv"), "<missing>") << c.name;
            EXPECT_EQ(h.state.vehicle, kBlueVan) << c.name;
            continue;
        }
        // The chain field is left out of the comparison, so the expected lines hold just the
        // trip's own fields.
        EXPECT_EQ(lastLineWithoutChain("trips.csv"), c.tripLine) << c.name;
        EXPECT_EQ(readFile("VEH.001"), c.vehicle) << c.name;
        EXPECT_EQ(lastLineWithoutChain("history.csv"), c.historyLine) << c.name;
        // The program's record is the file's: the other forms show the new totals.
        core::VehicleRecord stored;
        core::readRecord("VEH.001", stored);
        EXPECT_EQ(h.state.vehicle, stored) << c.name;
        // The stamp must be taken again after the save, or the program's record would seem older
        // than the file it has just written.
        EXPECT_EQ(h.state.dataFileStamp, core::stampOf("VEH.001")) << c.name;
        EXPECT_EQ(h.text(FormId::Trips, "endOdometer"), "") << c.name << ": ready for the next trip";
        // The next trip starts where this one ended: after the gap case that is 35262, the end,
        // whatever start was typed.
        EXPECT_EQ(h.text(FormId::Trips, "startOdometer"), std::to_string(stored.odometer)) << c.name;
    }
}

TEST_F(TripsForm, AVaguePurposeCancelledWritesNothing) {
    fill("endOdometer", "35262").fill("toPlace", "Acme Ltd").fill("purpose", "meeting");
    // Esc answers the first question, about the purpose, so the question whether to save never
    // comes: one box in all. The caret goes back to the purpose, with its text kept for changing.
    h.key(kSave).type("\x1b").run();
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_TRUE(contains(h.boxes()[0].text, "Save it all the same?"));
    EXPECT_EQ(readFile("trips.csv"), "<missing>");
    EXPECT_EQ(readFile("VEH.001"), kBlueVanLine);
    EXPECT_EQ(h.focusedControl(), "purpose");
    EXPECT_EQ(box("purpose"), "meeting");
}

TEST_F(TripsForm, CancelOnTheQuestionKeepsTheTripTyped) {
    fill("endOdometer", "35262");
    // A personal trip needs neither place nor purpose, so the end odometer is enough to reach the
    // last question.
    h.key(InputEvent::altChar('p'));
    h.key(kSave).type("\x1b").run();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Save this trip?"});
    EXPECT_EQ(h.boxes()[0].title, "Save");
    EXPECT_EQ(files(), (std::vector<std::string>{"<missing>", kBlueVanLine, "<missing>"}));
    EXPECT_EQ(box("endOdometer"), "35262");
}

TEST_F(TripsForm, AnUnusualDistanceIsMarked) {
    // This trip of 35262 - 35200 = 62 miles sets the usual distance to the place.
    recordedBefore({tripOf(1, "2026-03-02", 35262, core::TripKind::Business, "Acme Ltd", "review")});
    // The place is typed in small letters with two spaces and still counts as "Acme Ltd". 35342 -
    // 35262 = 80 miles is 18 more than the usual 62, where 10 % allows about 6. The list and the
    // message keep the spelling typed.
    fill("endOdometer", "35342").fill("toPlace", "acme  ltd").fill("purpose", "review");
    h.key(kSave).type("\r\r").run();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "80 miles differ by more than 10 % from the usual 62 to 'acme  ltd': marked as unusual.\r"
                              "Save this trip?"});
    EXPECT_TRUE(h.shows("    2 2026-03-07     80 business U    acme  ltd: review"));
    EXPECT_TRUE(h.shows("      marked unusual (usual 62)"));
    // Both trips are in the totals: 4500 + 62 + 80 = 4642 business miles, and 5700 + 142 = 5842 in
    // all.
    EXPECT_EQ(readFile("VEH.001"), "\"Blue van\",1234,56,789,4642,1200,35342,5842\r\n");
}

TEST_F(TripsForm, ATotalBeyond32BitsIsRefused) {
    // Only the last total can overflow here. A personal trip of 1200 - 1000 = 200 miles leaves
    // business as it is and makes personal 200, but INT_MAX - 100 + 200 is 100 too many.
    const core::VehicleRecord nearTheTop{"Blue van", 0, 0, 0, INT_MAX - 100, 0, 1000, INT_MAX - 100};
    h.tk.unload(FormId::Trips);
    open(nearTheTop);
    // Read after the form has opened with this vehicle, since the file then no longer holds the
    // blue van's line.
    const std::string before = readFile("VEH.001");
    fill("endOdometer", "1200");
    h.key(InputEvent::altChar('p'));
    h.key(kSave).type("\r").run();
    // The refusal comes in place of the question to save, so nothing has been written by then.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "The totals would leave the range of whole miles pxm keeps (at most 2147483647)."});
    EXPECT_EQ(files(), (std::vector<std::string>{"<missing>", before, "<missing>"}));
}

// A trip corrected on the screen: taken from the list, changed, its reason asked.
TEST_F(TripsForm, ACorrectionOfTheKindMovesTheMiles) {
    recordedBefore({tripOf(1, "2026-03-02", 35262, core::TripKind::Business, "Acme Ltd", "review")});
    // With the list untouched, Correct takes the latest trip, here the only one, and puts its
    // values into the entry boxes.
    h.key(kCorrect).run();
    EXPECT_EQ(box("endOdometer"), "35262");
    EXPECT_EQ(box("tripDate"), "2026-03-02");
    EXPECT_TRUE(h.shows("Correcting trip 1: change what is wrong, then Save"));
    // Save asks for the reason first: the text and one Enter answer that box, the second Enter the
    // question to save.
    h.key(InputEvent::altChar('m')).key(kSave).type("wrong kind\r\r").run();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Why is trip 1 corrected?", "Save this correction of trip 1?"}));
    // A correction is added as a line of its own, number 2, that repeats the whole trip with the
    // new kind and ends with the number of the line it corrects, 1, and the reason. The first line
    // stays as it was.
    EXPECT_EQ(lastLineWithoutChain("trips.csv"),
              "2,2026-03-07T12:00:00+00:00,1,Blue van,2026-03-02,35200,35262,62,0,commute,,Acme Ltd,review,,,,1,"
              "wrong kind");
    // The 62 miles change sides: business 4562 - 62 = 4500, personal 1200 + 62 = 1262. Odometer
    // and total stay, and the history line therefore gives -62 and 62 with 35262 both before and
    // after.
    EXPECT_EQ(readFile("VEH.001"), "\"Blue van\",1234,56,789,4500,1262,35262,5762\r\n");
    EXPECT_EQ(lastLineWithoutChain("history.csv"),
              "2026-03-07T12:00:00+00:00,1,Blue van,trip,,,,-62,62,35262,35262,1234,56,789,4500,1262,35262,5762");
    // The original, the correction, its date and its reason together.
    const auto [row, col] = h.find("    1 2026-03-02     62 business C    Acme Ltd: review");
    // Stops when the trip's line was not found, because the next check reads the row below it.
    ASSERT_GE(row, 0);
    // The 75 characters end just after "reason: ", so this part of the line can be checked before
    // the list is moved sideways.
    EXPECT_EQ(h.row(row + 1).substr(static_cast<size_t>(col), 75),
              "      corrected 2026-03-07 (line 2): kind 'business' to 'commute'; reason: ");
    // The rest of the line, to the right.
    h.clickControl(FormId::Trips, "tripList").key(InputEvent::named(KeyCode::Down)).key(
        InputEvent::named(KeyCode::End));
    h.run();
    EXPECT_TRUE(h.shows("reason: wrong kind"));
    EXPECT_TRUE(h.shows("Trip 1 corrected (line 2)"));
    // The record in memory is corrected along with the file, so other forms show the moved miles
    // at once.
    EXPECT_EQ(h.state.vehicle.personalMiles, 1262);
    EXPECT_EQ(box("endOdometer"), "") << "a new trip next";
}

TEST_F(TripsForm, ACorrectionOfThePlaceMovesNoMiles) {
    recordedBefore({tripOf(1, "2026-03-02", 35262, core::TripKind::Business, "Acme", "review")});
    // Read after the first trip is recorded, so that they hold its miles and any change comes from
    // the correction.
    const std::string vehicle = readFile("VEH.001"), history = readFile("history.csv");
    h.key(kCorrect);
    fill("toPlace", "Acme Ltd, Leeds");
    h.key(InputEvent::altChar('r')).type("the full name\r\r").run();  // Correct again saves
    // The place now holds a comma and is therefore quoted in the file. The correction gets its
    // line in trips.csv, but with no miles moved neither the vehicle file nor the history is
    // written to.
    EXPECT_EQ(lastLineWithoutChain("trips.csv"),
              "2,2026-03-07T12:00:00+00:00,1,Blue van,2026-03-02,35200,35262,62,0,business,,\"Acme Ltd, Leeds\","
              "review,,,,1,the full name");
    EXPECT_EQ(readFile("VEH.001"), vehicle);
    EXPECT_EQ(readFile("history.csv"), history);
    EXPECT_TRUE(h.shows("      corrected 2026-03-07 (line 2): to 'Acme' to 'Acme Ltd, Leeds'; reason")) << screenOf(h);
}

TEST_F(TripsForm, TheReadingsOfATripALaterTripFollowsStay) {
    // The second trip starts at 35262, where the first ends. Moving that end to 35270 would make
    // the two overlap by 8 miles, so the readings of a trip that another follows are fixed.
    recordedBefore({tripOf(1, "2026-03-02", 35262, core::TripKind::Business, "Acme", "review"),
                    tripOf(1, "2026-03-03", 35300, core::TripKind::Personal)});
    const std::vector<std::string> before = files();
    // The caret to the first trip's line: the top of the list.
    h.clickControl(FormId::Trips, "tripList").key(InputEvent::named(KeyCode::Home, true)).type("\r");
    // Enter on the list's line has taken trip 1 for correction, as the Correct key would. Without
    // the move to the top it would be trip 2, the latest.
    fill("endOdometer", "35270");
    h.key(kSave).type("typo\r\r").run();
    // The reason is asked before the readings are checked, so the refusal is the second box and
    // takes the second Enter.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Why is trip 1 corrected?",
                                                    "The odometer readings of trip 1 stay: trip 2 follows it."}));
    EXPECT_EQ(files(), before);
}

TEST_F(TripsForm, NothingToCorrectOrNoReason) {
    recordedBefore({tripOf(1, "2026-03-02", 35262, core::TripKind::Business, "Acme", "review")});
    const std::vector<std::string> before = files();
    // Without a change the save is refused before any reason is asked, and the form goes on
    // correcting trip 1, which the next line relies on.
    h.key(kCorrect).key(kSave).type("\r").run();
    // The kind is changed this time, so the reason is asked. Esc there gives up the save without a
    // further box.
    h.key(InputEvent::altChar('p')).key(kSave).type("\x1b").run();  // no reason given
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Nothing of trip 1 has changed: change what is wrong, then save.",
                                                    "Why is trip 1 corrected?"}));
    EXPECT_EQ(files(), before);
}

TEST_F(TripsForm, NoTripToCorrectYet) {
    // The form must not go into correcting when there is no trip: a later Save would have nothing
    // to refer to.
    h.key(kCorrect).type("\r").run();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No trip of this vehicle is recorded yet: there is nothing to correct."});
    EXPECT_FALSE(h.shows("Correcting trip"));
}

TEST_F(TripsForm, MilesRecordedAsTotalsAreShownAndCannotBeCorrected) {
    h.tk.unload(FormId::Trips);
    h.showWith(FormId::Mileage, "VEH.001", kBlueVan);
    // The reading 35240 is 40 above the odometer's 35200, and these miles are recorded as totals
    // with no trip behind them. The list shows them with "-" in place of a trip number.
    h.type("35240\r\r\r\r").run();  // the mileage calculator: 40 personal miles, saved
    h.tk.show(FormId::Trips);
    h.run();
    EXPECT_TRUE(h.shows("    - 2026-03-07     40 totals        no trips: business 0, personal 40")) << screenOf(h);
    EXPECT_EQ(box("startOdometer"), "35240");
    h.key(kCorrect).type("\r").run();
    // The last box is looked at, since the mileage form's own boxes come before it. The caret then
    // goes to the list, where a trip has to be chosen.
    EXPECT_EQ(h.boxes().back().text,
              "Choose a trip in the list first: miles recorded as totals are no trip to correct.");
    EXPECT_EQ(h.focusedControl(), "tripList");
}

TEST_F(TripsForm, AnEarlierDestinationIsOfferedAndTakenWithOneKey) {
    // The trip runs from 35200 to 35242, which makes 42 the usual distance in the offer.
    core::TripEntry earlier = tripOf(1, "2026-03-02", 35242, core::TripKind::Business, "Acme Ltd, Leeds", "review");
    earlier.party = "J. Smith";
    recordedBefore({earlier});
    // An offer needs just the beginning of a destination, in capitals or not: "acm" finds "Acme
    // Ltd, Leeds".
    h.clickControl(FormId::Trips, "toPlace").type("acm").run();
    EXPECT_TRUE(h.shows("Acme Ltd, Leeds: review; J. Smith; usually 42 miles"));
    // Two backspaces leave "a", and the x makes it "ax". Below, one backspace and "cme" turn it
    // into "acme", which brings the offer back.
    h.type("\b\bx").run();
    EXPECT_FALSE(h.shows("usually 42 miles")) << "'ax' begins no destination";
    h.type("\bcme").key(kUseOffer).run();
    EXPECT_EQ(box("toPlace"), "Acme Ltd, Leeds");
    EXPECT_EQ(box("purpose"), "review");
    EXPECT_EQ(box("party"), "J. Smith");
    EXPECT_EQ(box("endOdometer"), "35284");  // the start, 35242, and the usual 42
    // What is typed already stays.
    h.key(InputEvent::altChar('n')).type("\r");  // a new trip, the typed one dropped
    // The purpose is typed before the offer is used: the offer completes the place but fills only
    // boxes that are still empty, so "site visit" is not replaced by "review".
    fill("purpose", "site visit").fill("toPlace", "Acme");
    h.key(kUseOffer).run();
    EXPECT_EQ(box("purpose"), "site visit");
    EXPECT_EQ(box("toPlace"), "Acme Ltd, Leeds");
}

TEST_F(TripsForm, EscAsksBeforeATypedTripIsLost) {
    fill("endOdometer", "35262");
    // Both keys are Esc, but the second goes to the box and means Cancel, so the form stays with
    // the trip typed. Further down Enter answers the same question and the form is unloaded.
    h.type("\x1b\x1b").run();  // Esc, then Cancel on the question
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The trip typed here has not been saved.\rLeave without saving it?"});
    EXPECT_TRUE(h.tk.isVisible(FormId::Trips));
    EXPECT_EQ(box("endOdometer"), "35262");
    h.type("\x1b\r").run();
    EXPECT_FALSE(h.tk.isLoaded(FormId::Trips));
    EXPECT_TRUE(h.tk.isVisible(FormId::MainMenu));
    EXPECT_EQ(files(), (std::vector<std::string>{"<missing>", kBlueVanLine, "<missing>"}));
}

TEST_F(TripsForm, EscWithNothingTypedLeavesAtOnce) {
    // The date and start the form fills in by itself do not count as typed, so none of these ways
    // asks a question.
    for (const InputEvent& way : {InputEvent::named(KeyCode::Escape), InputEvent::altChar('e'),
                                  InputEvent::named(KeyCode::F4, true)}) {
        // Leaving unloads the form, so each further way needs it shown again.
        h.tk.show(FormId::Trips);
        h.key(way).run();
        EXPECT_TRUE(h.boxes().empty()) << toolkit::describe(way);
        EXPECT_FALSE(h.tk.isLoaded(FormId::Trips)) << toolkit::describe(way);
    }
}

TEST_F(TripsForm, TheListScrollsWithTheKeysAndTheWheel) {
    std::vector<core::TripEntry> trips;
    // Twelve trips of 10 miles each, so that stop i ends at 35200 + 10 * i and the place tells
    // which reading belongs to it.
    for (int i = 1; i <= 12; ++i)
        trips.push_back(tripOf(1, "2026-03-01", 35200 + 10 * i, core::TripKind::Personal, "Stop " + std::to_string(i)));
    recordedBefore(trips);
    h.run();
    EXPECT_TRUE(h.shows("Stop 12")) << "the latest trips in view";
    // The space after the 1 keeps "Stop 10", "Stop 11" and "Stop 12" from matching.
    EXPECT_FALSE(h.shows("Stop 1 "));
    const toolkit::Rect list = h.tk.form(FormId::Trips).controlRect(h.tk.form(FormId::Trips).control("tripList"));
    // The wheel acts at the mouse's position, so the point is taken from the list's own rectangle.
    // A negative count goes towards the earlier trips, a positive one back to the latest.
    h.key(InputEvent::wheel(list.top + 3, list.left + 10, -3)).run();
    EXPECT_TRUE(h.shows("Stop 3 "));
    EXPECT_FALSE(h.shows("Stop 12"));
    h.key(InputEvent::wheel(list.top + 3, list.left + 10, 3)).run();
    EXPECT_TRUE(h.shows("Stop 12"));
    h.clickControl(FormId::Trips, "tripList").key(InputEvent::named(KeyCode::PageUp)).key(
        InputEvent::named(KeyCode::Up));
    h.run();
    EXPECT_TRUE(h.shows("Stop 4 "));
    h.key(kCorrect).run();
    EXPECT_EQ(box("toPlace").substr(0, 5), "Stop ");
    // The expected reading is worked out from the place, so the test need not know on which trip
    // PageUp and Up leave the caret: "Stop 4" would have to end at 35240.
    EXPECT_EQ(box("endOdometer"), std::to_string(35200 + 10 * std::stoi(box("toPlace").substr(5))))
        << "the trip the caret is on";
}

TEST_F(TripsForm, PrintedLogOrPrinterNotReady) {
    recordedBefore({tripOf(1, "2026-03-02", 35262, core::TripKind::Business, "Acme Ltd", "review")});
    h.printer.isReady = false;
    // Alt+F opens the menu and P prints. The Enter closes the message, which comes with three
    // rings of the bell and no job sent.
    h.key(InputEvent::altChar('f')).type("p").type("\r").run();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{" Printer is not Ready - Check and try again.  "});
    EXPECT_EQ(h.bell.count, 3);
    EXPECT_TRUE(h.printer.jobs.empty());

    h.printer.isReady = true;
    h.key(InputEvent::altChar('f')).type("p").run();
    ASSERT_EQ(h.printer.jobs.size(), 1u);
    const printing::PrintJob& job = h.printer.jobs[0];
    EXPECT_EQ(job.name, "pxm mileage log: Blue van");
    EXPECT_EQ(job.text.substr(0, 42), "Mileage log of Blue van (slot 1), 2026\r\n\r\n");
    EXPECT_TRUE(contains(job.text, "    1  2026-03-02      35200      35262      62  business\r\n"));
    // The first line feed must stand right behind the first carriage return of a CR LF pair, so no
    // bare line feed comes before it.
    EXPECT_EQ(job.text.find('\n', 0), job.text.find("\r\n", 0) + 1) << "lines end in CR LF";
    EXPECT_EQ(job.text.substr(job.text.size() - 2), "\r\n");
    // A single trip still fills a whole page: the rest is made up with empty lines to 60.
    EXPECT_EQ(std::count(job.text.begin(), job.text.end(), '\n'), 60) << "one page of 60 lines";

    // The printer reports ready here but does not take the job, and the user gets the same message
    // as when it is not ready.
    h.printer.acceptsJobs = false;
    h.key(InputEvent::altChar('f')).type("p").type("\r").run();
    EXPECT_EQ(h.boxes().back().text, " Printer is not Ready - Check and try again.  ");
}

TEST_F(TripsForm, TextsOutsideTheCodePageAreShownAsQuestionMarksAndKeptAsStored) {
    recordedBefore({tripOf(1, "2026-03-02", 35262, core::TripKind::Business, "Łódź office", "café review")});
    h.run();
    // In code page 437 ó is A2 and é is 82, while Ł and ź have no place and show as "?". The
    // literal is split after A2 because the d would otherwise be read as a further hex digit.
    EXPECT_TRUE(h.shows("?\xA2" "d? office: caf\x82 review"));
    h.key(kCorrect).key(InputEvent::altChar('p')).key(kSave).type("kind\r\r").run();
    // The correction copies place and purpose from the stored trip, not from what the screen
    // shows, so no "?" gets into the file.
    EXPECT_EQ(lastLineWithoutChain("trips.csv"),
              "2,2026-03-07T12:00:00+00:00,1,Blue van,2026-03-02,35200,35262,62,0,personal,,Łódź office,café review,"
              ",,,1,kind");
}

TEST(TripsFormReadings, WholeMilesGroupedOrNot) {
    // The decimal sign comes first, then the one for thousands. "35.262" is thus 35262 with these,
    // but no whole number with the default ones.
    const core::Separators german{',', '.'};
    // Groups must be complete: one to three digits first, then exactly three after each separator,
    // so "35,26" and "3,5262" fail. Blanks around a number are allowed. 2,147,483,648 is one above
    // INT_MAX and gives no reading rather than a wrapped one, and an empty text gives none rather
    // than 0.
    const struct {
        const char* text;
        core::Separators seps;
        std::optional<int32_t> reading;
    } cases[] = {
        {"35262", {}, 35262},        {" 35,262 ", {}, 35262},   {"1,234,567", {}, 1234567}, {"35.262", german, 35262},
        {"0", {}, 0},                {"2147483647", {}, INT_MAX}, {"2,147,483,648", {}, std::nullopt},
        {"35,26", {}, std::nullopt}, {"3,5262", {}, std::nullopt}, {",123", {}, std::nullopt},
        {"1,,234", {}, std::nullopt}, {"-5", {}, std::nullopt},   {"12.5", {}, std::nullopt}, {"35.262", {}, std::nullopt},
        {"", {}, std::nullopt},      {"  ", {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(forms::odometerReading(c.text, c.seps), c.reading) << c.text;
}

// ---- the main menu's Trips title ----

TEST(TripsFromTheMainMenu, TheFourthTitleOpensTheFormOrIsRefusedForAnEmptySlot) {
    {
        FormsHarness h;
        // Written before the menu starts, because the menu loads the vehicle at its start.
        writeFile("VEH.001", kBlueVanLine);
        h.startMainMenu();
        h.run();
        EXPECT_EQ(h.row(4).substr(16, 25), "Info  About  Exit  Trips ");
        h.key(InputEvent::altChar('t')).run();
        EXPECT_EQ(h.tk.activeForm()->id(), FormId::Trips);
        h.type("\x1b").run();
        // Searched for after Esc has closed the form, so that the title in the menu is found and
        // not the form's own heading.
        const auto [row, col] = h.find("Trips ");
        h.click(row, col + 1).run();
        EXPECT_EQ(h.tk.activeForm()->id(), FormId::Trips);
    }
    FormsHarness h;  // an empty directory: VEH.001 holds no vehicle
    // Typed ahead, since the note waits for a key while the menu is starting.
    h.type("\r");   // the note at start
    h.startMainMenu();
    h.key(InputEvent::altChar('t')).type("\r").run();
    EXPECT_EQ(h.boxes().back().text, "No data in 'VEH.001' file, load another file or ADD a vehicle to that one.");
    EXPECT_FALSE(h.tk.isLoaded(FormId::Trips));
}

TEST(TripsFromTheMainMenu, ASavedTripShowsInTheStatistics) {
    testing_support::ScopedTimeZone zone{"UTC0"};
    FormsHarness h;
    writeFile("VEH.001", kBlueVanLine);
    h.startMainMenu();
    // The form opens with the caret in the end odometer, so the reading needs no click. Enter
    // answers the question to save, Esc leaves at once as the trip is no longer unsaved, and 3
    // opens the statistics. The literal is split so that the 3 is not read as part of the hex
    // code.
    h.key(InputEvent::altChar('t')).type("35262").key(InputEvent::altChar('p')).key(kSave).type("\r\x1b" "3").run();
    // 1200 + 62 = 1262: the statistics show the new total without the vehicle being loaded again.
    EXPECT_EQ(h.caption(FormId::Statistics, "ytdPersonalMiles"), "1,262");
    EXPECT_EQ(h.caption(FormId::Statistics, "odometer"), "35,262");
    EXPECT_EQ(h.caption(FormId::Statistics, "newPersonalMiles"), "62");
}

}  // namespace
