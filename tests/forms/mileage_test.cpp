/*
 * Drives the mileage form with typed keys and checks which readings and amounts it accepts, what
 * it saves and when it refuses to save. open() stores a record as VEH.003 and shows the form;
 * type() and key() queue input, and run() delivers it before captions, state and file are
 * compared. An ending mileage accepted with Enter sets the distance, business miles add up against
 * it, and saving books the remainder as personal miles. The table tests use a new harness for each
 * case, since the sum, the record and the bell count live in it.
 */
#include <functional>

#include <gtest/gtest.h>

#include "core/vehicles/data_file.h"
#include "support/forms_harness.h"
#include "support/sample_data.h"

using testing_support::contains;
using testing_support::FormsHarness;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

using toolkit::FormId;

// The expected numbers all derive from this record: 4500 business and 1200 personal miles make the
// 5700 at the end, and 10000 is the odometer reading a visit starts from.
const core::VehicleRecord kCar{"Red car", 10, 20, 30, 4500, 1200, 10000, 5700};
constexpr const char* kBelowStart = "Ending Mileage must be more than starting mileage";
constexpr const char* kExceeds =
    "Invalid Entry: These business miles would \r cause you to exceed your ending mileage.";

// The mileage form on `v`, stored in VEH.003.
void open(FormsHarness& h, const core::VehicleRecord& v = kCar) { h.showWith(FormId::Mileage, "VEH.003", v); }

const toolkit::InputEvent kExit = toolkit::InputEvent::altChar('e');
const toolkit::InputEvent kEnd = toolkit::InputEvent::named(toolkit::KeyCode::End);

// Each test of this fixture begins with kCar on the form and the focus in the ending mileage.
struct MileageForm : ::testing::Test {
    FormsHarness h;
    void SetUp() override { open(h); }
    std::string accumulated() { return h.caption(FormId::Mileage, "accumulatedMiles"); }
};

TEST_F(MileageForm, LoadShowsVehicleAndStartsAFreshVisit) {
    // Leftovers from an earlier visit. The form is unloaded and shown again so that its loading
    // code runs once more and has something to reset.
    h.state.newBusinessMiles = 8;
    h.state.newPersonalMiles = 9;
    h.tk.unload(FormId::Mileage);
    h.tk.show(FormId::Mileage);
    EXPECT_EQ(h.caption(FormId::Mileage, "vehicleLine"), "Current Vehicle: Red car");
    EXPECT_EQ(h.caption(FormId::Mileage, "startMileage"), "10,000");
    EXPECT_EQ(accumulated(), "");
    EXPECT_EQ(h.state.newBusinessMiles, 0);
    EXPECT_EQ(h.state.newPersonalMiles, 0);
    EXPECT_EQ(h.focusedControl(), "endingMileage");
    h.run();
    EXPECT_EQ(h.find("Start Mileage:"), std::make_pair(3 + 1 + 1 + 3, 9 + 1 + 4));
}

TEST(MileageFormFormats, StartingMileageInTheMilesFormat) {
    struct Case {
        int32_t reading;
        // The second separator is the one that groups thousands: with {',', '.'} the reading
        // 1234567 shows as 1.234.567.
        core::Separators seps;
        const char* shown;
    };
    const Case cases[] = {
        {0, {}, "0"},
        {1234567, {}, "1,234,567"},
        {1234567, {',', '.'}, "1.234.567"},
        {-2500, {}, "-2,500"},
    };
    for (const Case& c : cases) {
        FormsHarness h;
        // Separators and reading must be in place before open(), because the caption is written
        // when the form loads.
        h.env.separators = c.seps;
        core::VehicleRecord v = kCar;
        v.odometer = c.reading;
        open(h, v);
        EXPECT_EQ(h.caption(FormId::Mileage, "startMileage"), c.shown);
    }
}

TEST_F(MileageForm, VisitWithSaveBooksTheMiles) {
    // 10250 - 10000 gives a distance of 250. Business takes 100 + 50 = 150, which leaves 100
    // personal miles, so the record goes to 4650, 1300, 10250 and 5950.
    h.type("10250\r").run();
    EXPECT_EQ(h.focusedControl(), "businessMiles");
    h.type("100\r").run();
    EXPECT_EQ(accumulated(), "100");
    EXPECT_EQ(h.text(FormId::Mileage, "businessMiles"), "");
    h.type("50\r").run();
    EXPECT_EQ(accumulated(), "150");
    h.type("\r").run();
    EXPECT_EQ(h.focusedControl(), "exitButton");
    h.type("\r\r").run();  // Exit, then OK

    EXPECT_EQ(h.state.newPersonalMiles, 100);
    EXPECT_EQ(h.state.newBusinessMiles, 150);
    EXPECT_EQ(h.state.vehicle, (core::VehicleRecord{"Red car", 10, 20, 30, 4650, 1300, 10250, 5950}));
    EXPECT_EQ(readFile("VEH.003"), "\"Red car\",10,20,30,4650,1300,10250,5950\r\n");
    EXPECT_FALSE(h.tk.isLoaded(FormId::Mileage));
    EXPECT_TRUE(h.tk.isVisible(FormId::MainMenu));
}

TEST_F(MileageForm, BusinessMilesBeyondTheDistanceDiscardTheVisitsSum) {
    // 100 + 50 + 120 = 270 exceeds the distance of 250. The refusal throws away the whole sum and
    // does not go back to 150, which is why 250 fits afterwards.
    h.type("10250\r100\r50\r120\r\r").run();  // the last Enter answers the message
    EXPECT_EQ(h.bell.count, 1);
    EXPECT_EQ(accumulated(), "");
    EXPECT_EQ(h.text(FormId::Mileage, "businessMiles"), "");
    EXPECT_EQ(h.state.newBusinessMiles, 0);
    EXPECT_EQ(h.focusedControl(), "businessMiles");
    h.type("250\r").run();  // the whole distance again fits
    EXPECT_EQ(accumulated(), "250");
    EXPECT_EQ(h.bell.count, 1);
}

TEST_F(MileageForm, InvalidEntryMessageHasTwoLines) {
    h.type("10250\r300\r");
    EXPECT_TRUE(contains(h.runToWaitingBox(), kExceeds));
}

TEST(MileageFormEntry, WhichBusinessAmountsAreAccepted) {
    struct Case {
        const char* name;
        const char* keys;  // typed from the start of a visit (focus in the ending mileage)
        int32_t newBusinessMiles;
        const char* accumulated;
        const char* focus;
        int beeps;
    };
    // An amount is judged by whether the box holds text, not by its rounded value: 0.4 adds
    // nothing but keeps the focus in the box, while an empty box moves on to Exit. A half can
    // round down, as 12.5 does to 12. Where an amount is rejected, the last Enter answers the
    // message.
    const Case cases[] = {
        {"equal ending accepted", "10000\r", 0, "", "businessMiles", 0},
        {"equal ending, then any positive amount rejected", "10000\r1\r\r", 0, "", "businessMiles", 1},
        {"the whole distance", "10250\r250\r", 250, "250", "businessMiles", 0},
        {"0.4 counts as an entry", "10250\r100\r0.4\r", 100, "100", "businessMiles", 0},
        {"0.6 adds one", "10250\r100\r0.6\r", 101, "101", "businessMiles", 0},
        {"12.5 adds 12", "10250\r12.5\r", 12, "12", "businessMiles", 0},
        {"a negative amount lowers the sum", "10250\r100\r-30\r", 70, "70", "businessMiles", 0},
        {"empty business box moves on", "10250\r\r", 0, "", "exitButton", 0},
        {"no ending mileage, positive amount rejected", "\t5\r\r", 0, "", "businessMiles", 1},
    };
    for (const Case& c : cases) {
        FormsHarness h;
        open(h);
        h.type(c.keys).run();
        EXPECT_EQ(h.state.newBusinessMiles, c.newBusinessMiles) << c.name;
        EXPECT_EQ(h.caption(FormId::Mileage, "accumulatedMiles"), c.accumulated) << c.name;
        EXPECT_EQ(h.focusedControl(), c.focus) << c.name;
        EXPECT_EQ(h.bell.count, c.beeps) << c.name;
    }
}

TEST_F(MileageForm, EndingBelowStartIsRefusedAndTheBoxEmptied) {
    {
        // This harness stops at the open message to read its text; the one below answers it and
        // looks at what is left.
        FormsHarness first;
        open(first);
        first.type("9999\r");
        EXPECT_TRUE(contains(first.runToWaitingBox(), kBelowStart));
    }
    h.type("9999\r\r").run();
    EXPECT_EQ(h.text(FormId::Mileage, "endingMileage"), "");
    EXPECT_EQ(h.focusedControl(), "endingMileage");
    EXPECT_EQ(h.bell.count, 0);
}

TEST_F(MileageForm, CancelLeavesRecordAndFileAndUnloads) {
    const std::string before = readFile("VEH.003");
    // Alt+E asks whether to save and Esc cancels that question.
    h.type("10250\r100\r").key(kExit).type("\x1b").run();
    EXPECT_EQ(readFile("VEH.003"), before);
    EXPECT_EQ(h.state.vehicle, kCar);
    EXPECT_FALSE(h.tk.isLoaded(FormId::Mileage));
    EXPECT_TRUE(h.tk.isVisible(FormId::MainMenu));
    // Cancelling does not clear the business sum; the next loading of the form does. Personal
    // miles are worked out on saving, so they are still 0.
    EXPECT_EQ(h.state.newBusinessMiles, 100);
    EXPECT_EQ(h.state.newPersonalMiles, 0);

    h.tk.show(FormId::Mileage);
    EXPECT_EQ(h.caption(FormId::Mileage, "startMileage"), "10,000");
    EXPECT_EQ(h.state.newBusinessMiles, 0);
}

TEST(MileageFormSave, UnsoundSaveIsRefused) {
    struct Case {
        const char* name;
        std::function<void(FormsHarness&)> before;
    };
    // While typing, the form reads the box one key behind, so "102500" without Enter reads as
    // 10250. A check on that number alone would pass several of these cases. In the last one 9999
    // - 10000 = -1 is still more than -5 business miles, so comparing miles would not stop it
    // either.
    const Case cases[] = {
        {"no ending mileage", [](FormsHarness&) {}},
        {"ending rejected", [](FormsHarness& h) { h.type("9000\r\r").run(); }},
        {"ending lowered without Enter",
         [](FormsHarness& h) {
             h.type("10250\r100\r").run();
             h.tk.setFocus(FormId::Mileage, "endingMileage");
             h.type("\b\b").run();  // reads 1025 before the second Backspace
         }},
        // Each of these reads as a reading that covers the business miles.
        {"ending typed without Enter", [](FormsHarness& h) { h.type("102500").run(); }},  // reads 10250
        {"ending raised after Enter",
         [](FormsHarness& h) {
             h.type("10250\r100\r").run();
             h.clickControl(FormId::Mileage, "endingMileage");
             h.key(kEnd).type("00").run();  // shows 1025000, reads 102500
         }},
        {"ending rejected, then a negative business amount",
         [](FormsHarness& h) { h.type("9999\r\r\t-5\r").run(); }},
    };
    for (const Case& c : cases) {
        {
            FormsHarness h;
            open(h);
            c.before(h);
            // Leaves the refusal open so that its text can be read. The second harness repeats the
            // same steps with one more Enter and checks that nothing was stored.
            h.key(kExit).type("\r");  // OK to the save question
            EXPECT_TRUE(contains(h.runToWaitingBox(), kBelowStart)) << c.name;
        }
        FormsHarness h;
        open(h);
        c.before(h);
        const std::string file = readFile("VEH.003");
        h.key(kExit).type("\r\r").run();
        EXPECT_EQ(h.state.vehicle, kCar) << c.name;
        EXPECT_EQ(readFile("VEH.003"), file) << c.name;
        EXPECT_EQ(h.state.newPersonalMiles, 0) << c.name;
        EXPECT_TRUE(h.tk.isVisible(FormId::Mileage)) << c.name;
        EXPECT_EQ(h.focusedControl(), "endingMileage") << c.name;
    }
}

// What is saved is the ending reading accepted with Enter, as its box still
// shows it.
TEST(MileageFormSave, StoresTheReadingAcceptedWithEnter) {
    struct Case {
        const char* name;
        std::function<void(FormsHarness&)> visit;
        int32_t odometer;
    };
    const Case cases[] = {
        {"accepted and left alone", [](FormsHarness& h) { h.type("10250\r100\r").run(); }, 10250},
        {"an edit undone again",
         [](FormsHarness& h) {
             h.type("10250\r100\r").run();
             h.clickControl(FormId::Mileage, "endingMileage");
             // The box shows 10250 again while the value read last is 102509. The saved odometer
             // must be the accepted reading.
             h.key(kEnd).type("9\b").run();  // the Backspace reads 102509
         },
         10250},
        {"a second reading accepted",
         [](FormsHarness& h) {
             h.type("10250\r100\r").run();
             h.clickControl(FormId::Mileage, "endingMileage");
             // Three Backspaces turn 10250 into 10, and 300 makes it 10300. The first Enter
             // accepts it and the second passes the empty business box; the 100 miles entered
             // earlier still count.
             h.key(kEnd).type("\b\b\b300\r\r").run();
         },
         10300},
    };
    for (const Case& c : cases) {
        FormsHarness h;
        open(h);
        c.visit(h);
        h.key(kExit).type("\r").run();
        // For 10300 this is 300 - 100 = 200 personal miles, so the record ends with 4600, 1400,
        // 10300 and 6000.
        const int32_t personal = c.odometer - 10000 - 100;
        EXPECT_EQ(h.state.vehicle, (core::VehicleRecord{"Red car", 10, 20, 30, 4600, 1200 + personal, c.odometer,
                                                         5700 + c.odometer - 10000}))
            << c.name;
        EXPECT_EQ(readFile("VEH.003"), core::recordLine(h.state.vehicle)) << c.name;
        EXPECT_FALSE(h.tk.isLoaded(FormId::Mileage)) << c.name;
    }
}

}  // namespace
