// The file manager's Add through scripted input boxes: the slot it takes,
// the name and mileage checks, the numbers held and written, the save.
#include <gtest/gtest.h>

#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"
#include "support/forms_harness.h"
#include "support/sample_data.h"

namespace {

using toolkit::FormId;

using testing_support::BoxSeen;
using testing_support::kBlueVan;
using testing_support::fileExists;
using testing_support::FormsHarness;
using testing_support::okBox;
using testing_support::readFile;
using testing_support::writeFile;

// Each test queues every keystroke up front and then lets the harness run, so the answers must be
// listed in the exact order the boxes will ask for them, message boxes included. The helpers fill
// the slots, open the file manager with Blue van current, and turn answers into keys. The results
// are then read from three places: the list of boxes seen, the vehicle held in the program's
// state, and the bytes of the slot's file. The prompt texts here are matched in full and in order,
// so prompt(n) reads entry n - 1.
const char* const kPrompts[] = {
    "Enter Vehicle Name, up to 15 characters...",
    "Enter total year fuel expense to date...",
    "Enter total year Maintenance expense...",
    "Enter total year to date Misc. (insurance, etc.) expense...",
    "Enter Year to Date business mileage...",
    "Enter Year to Date personal mileage...",
    "Enter Total Current Mileage on Vehicle...",
};
const BoxSeen kSave{"Save This Vehicle Data?", "Save", true};
// The \r belongs to the expected text, as boxes are compared by their whole message.
const BoxSeen kMileageRefused = okBox("Vehicle mileage must be at least equal \r to personal + business mileages.");
const BoxSeen kTooLarge = okBox(testing_support::kTooLarge);
const BoxSeen kQuoteRefused = okBox("A vehicle name cannot contain a double quote (\").");

// Input box of prompt 1..7.
BoxSeen prompt(int n) { return {kPrompts[n - 1], "New Entry", true}; }

// This is the sequence when nothing is refused. Tests append the save question, or insert the
// refusal and the boxes asked again after it.
std::vector<BoxSeen> allPrompts() {
    std::vector<BoxSeen> boxes;
    for (int n = 1; n <= 7; ++n) boxes.push_back(prompt(n));
    return boxes;
}

// Blue van in every slot but those listed, which are left without a file.
void fillSlotsExcept(std::initializer_list<int> empty) {
    // Listed slots are skipped, not deleted, so the directory must not already hold their files.
    // With {1, 3}, only VEH.002, VEH.004 and VEH.005 are written.
    for (int slot = 1; slot <= 5; ++slot)
        if (std::find(empty.begin(), empty.end(), slot) == empty.end())
            writeFile(core::slotFileName(slot), core::recordLine(kBlueVan));
}

// The file manager opened from the main menu, Blue van in VEH.002 current.
void openFileManager(FormsHarness& h) {
    // Slot 2 must have been filled first. File name and record are set together, before the menu
    // starts, so that they describe the same vehicle.
    h.state.dataFile = "VEH.002";
    core::readRecord("VEH.002", h.state.vehicle);
    h.startMainMenu();
    h.type("5").run();
    ASSERT_TRUE(h.tk.isVisible(FormId::FileManager));
}

// Types the answers into the boxes as they come: Enter after each, except
// for "\x1b", which cancels its box.
void answer(FormsHarness& h, std::initializer_list<std::string> answers) {
    // An empty answer becomes a lone Enter, which leaves a number box empty, closes a message or
    // accepts Save. "Van" is sent as "Van\r", while "\x1b" goes without an Enter that would
    // otherwise reach the next box.
    for (const std::string& a : answers) h.type(a == "\x1b" ? a : a + "\r");
}

// After an Add the mode stays Add, so a slot's number does nothing; in Load
// mode the slot then answers as its file was found.
void expectAddModeThenLoads(FormsHarness& h, int slot, const BoxSeen& load) {
    // The count is taken first because the slot's number alone must open no box. Then for slot 1
    // the keys are "l1\r": Load, the slot, and Enter to close the message it brings.
    const size_t before = h.boxes().size();
    h.type(std::to_string(slot)).run();
    EXPECT_EQ(h.boxes().size(), before) << "a slot's number in Add mode";
    h.type("l" + std::to_string(slot) + "\r").run();
    EXPECT_EQ(h.boxes().back(), load);
}

// Tests that loop over cases declare a local h that hides this one, so each case has its own
// state, boxes and bell count.
struct NewVehicle : ::testing::Test {
    FormsHarness h;
    void open(std::initializer_list<int> emptySlots) {
        fillSlotsExcept(emptySlots);
        openFileManager(h);
    }
};

TEST_F(NewVehicle, GoesToTheFirstEmptySlotAndBecomesCurrent) {
    struct Case {
        std::initializer_list<int> empty;
        int slot;
        bool byClick;
    };
    // With 1 and 3 empty the lower slot wins; with only 5 empty the search has to reach the last
    // slot. The second case also goes through a click instead of the key.
    for (const Case& c : {Case{{1, 3}, 1, false}, Case{{5}, 5, true}}) {
        SCOPED_TRACE(c.slot);
        FormsHarness h;
        fillSlotsExcept(c.empty);
        openFileManager(h);
        // The loaded Expenses form and the non-zero miles are set up so that the checks after the
        // save can see them cleared.
        h.tk.load(FormId::Expenses);
        h.state.newBusinessMiles = 30;
        h.state.newPersonalMiles = 20;
        if (c.byClick) h.clickControl(FormId::FileManager, "addChoice");
        else h.type("A");
        // Seven answers fill the prompts, and the last, empty one presses Enter on the save
        // question.
        answer(h, {"Green car", "100", "20", "300", "4000", "1000", "60000", ""});
        h.run();

        std::vector<BoxSeen> expected = allPrompts();
        expected.push_back(kSave);
        EXPECT_EQ(h.boxes(), expected);
        const std::string file = core::slotFileName(c.slot);
        // The eighth number is never typed: it is business plus personal mileage, 4000 + 1000 =
        // 5000.
        EXPECT_EQ(readFile(file), "\"Green car\",100,20,300,4000,1000,60000,5000\r\n");
        EXPECT_EQ(h.state.vehicle, (core::VehicleRecord{"Green car", 100, 20, 300, 4000, 1000, 60000, 5000}));
        EXPECT_EQ(h.state.dataFile, file);
        EXPECT_EQ(h.caption(FormId::FileManager, "slotLine", c.slot),
                  "  " + std::to_string(c.slot) + ". " + file + ": Green car");
        EXPECT_EQ(h.caption(FormId::FileManager, "vehicleLine"), "Current Vehicle : Green car");
        EXPECT_EQ(h.state.newBusinessMiles, 0);
        EXPECT_EQ(h.state.newPersonalMiles, 0);
        EXPECT_FALSE(h.tk.isLoaded(FormId::Expenses));
        EXPECT_EQ(h.bell.count, 0);
        expectAddModeThenLoads(h, c.slot, okBox("Green car Now loaded"));

        // Later saves go to the new slot's file.
        h.state.vehicle.fuelTotal = 125;
        // The file name comes from the state, so this shows that Add switched it. The old current
        // file must still hold Blue van unchanged.
        core::writeRecord(h.state.dataFile, h.state.vehicle);
        EXPECT_EQ(readFile(file), "\"Green car\",125,20,300,4000,1000,60000,5000\r\n");
        EXPECT_EQ(readFile("VEH.002"), core::recordLine(kBlueVan));
    }
}

TEST_F(NewVehicle, NoEmptySlotOnlyTellsSo) {
    open({});
    // Enter only closes the message; no prompt comes before or after it.
    h.type("a\r").run();
    EXPECT_EQ(h.boxes(), std::vector<BoxSeen>{okBox("No empty files available, delete a vehicle first")});
    expectAddModeThenLoads(h, 2, okBox("Blue van Now loaded"));
    EXPECT_EQ(h.state.vehicle, kBlueVan);
    EXPECT_EQ(h.state.dataFile, "VEH.002");
}

TEST_F(NewVehicle, NameIsAskedUntilItFits) {
    open({4});
    h.type("a");
    // The first three names fail: cancelled, 16 characters, and quotes. The next empty answer
    // closes the quote message, and the one after it is an empty name, refused too. "  Blue van
    // 2026" is exactly 15 characters with its leading spaces, which are kept. Six empty numbers
    // count as 0, and the last Enter saves.
    answer(h, {"\x1b", "ABCDEFGHIJKLMNOP", "Say \"hi\"", "", "", "  Blue van 2026", "", "", "", "", "", "", ""});
    h.run();
    std::vector<BoxSeen> expected = {prompt(1), prompt(1), prompt(1), kQuoteRefused, prompt(1), prompt(1)};
    for (int n = 2; n <= 7; ++n) expected.push_back(prompt(n));
    expected.push_back(kSave);
    EXPECT_EQ(h.boxes(), expected);
    EXPECT_EQ(h.bell.count, 4);  // cancel, 16 characters, the quote, empty
    EXPECT_EQ(h.state.vehicle, (core::VehicleRecord{"  Blue van 2026", 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(readFile("VEH.004"), "\"  Blue van 2026\",0,0,0,0,0,0,0\r\n");
}

TEST_F(NewVehicle, MileagesAboveTheOdometerAreAskedAgain) {
    open({3});
    h.type("a");
    // 6000 + 4000 = 10000 is above 9999, so the message comes and only the three mileages are
    // asked again; the expenses 1, 2 and 3 stay. An odometer of 10000, equal to the sum, is
    // accepted.
    answer(h, {"Van", "1", "2", "3", "6000", "4000", "9999", "", "6000", "4000", "10000", ""});
    h.run();
    std::vector<BoxSeen> expected = allPrompts();
    expected.insert(expected.end(), {kMileageRefused, prompt(5), prompt(6), prompt(7), kSave});
    EXPECT_EQ(h.boxes(), expected);
    EXPECT_EQ(h.bell.count, 1);
    EXPECT_EQ(h.state.vehicle, (core::VehicleRecord{"Van", 1, 2, 3, 6000, 4000, 10000, 10000}));
}

TEST_F(NewVehicle, HeldRoundedAndWrittenAsTyped) {
    struct Case {
        std::initializer_list<std::string> numbers;  // fuel, maint, misc, business, personal, vehicle
        core::VehicleRecord held;
        std::string written;
    };
    // Held numbers round halves to even: 2.5 gives 2 and 3.5 gives 4. The total rounds the
    // unrounded sum, so 0.4 + 0.4 = 0.8 is held as 1 although each part is held as 0. In the
    // second case a cancelled number is 0, "12abc" reads as 12 and "1 500" as 1500. The file keeps
    // seven significant digits, so 12345678 is written as 1.234568E+07, and 1500 - 5 = 1495 just
    // equals the odometer.
    const Case cases[] = {
        {{"1234.56", "2.5", "3.5", "0.4", "0.4", "10"},
         {"Van", 1235, 2, 4, 0, 0, 10, 1},
         "\"Van\",1234.56,2.5,3.5,.4,.4,10,.8\r\n"},
        {{"12345678", "\x1b", "12abc", "1 500", "-5", "1495"},
         {"Van", 12345678, 0, 12, 1500, -5, 1495, 1495},
         "\"Van\",1.234568E+07,0,12,1500,-5,1495,1495\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        FormsHarness h;
        fillSlotsExcept({1});
        openFileManager(h);
        h.type("a");
        answer(h, {"Van"});
        answer(h, c.numbers);
        answer(h, {""});
        h.run();
        EXPECT_EQ(h.state.vehicle, c.held);
        EXPECT_EQ(readFile("VEH.001"), c.written);
        // Unlike a cancelled name, a cancelled number does not ring the bell.
        EXPECT_EQ(h.bell.count, 0);
    }
}

TEST_F(NewVehicle, CancelAtSaveStoresNothing) {
    open({1, 3});
    h.tk.load(FormId::Expenses);
    h.state.newBusinessMiles = 30;
    h.type("a");
    // The mileages are valid, 4 + 5 against 60, so the Esc at the end falls on the save question
    // and not on a refusal.
    answer(h, {"Van", "1", "2", "3", "4", "5", "60", "\x1b"});
    h.run();
    EXPECT_EQ(h.boxes().back(), kSave);
    EXPECT_FALSE(fileExists("VEH.001"));
    EXPECT_EQ(h.state.vehicle, kBlueVan);
    EXPECT_EQ(h.state.dataFile, "VEH.002");
    EXPECT_EQ(h.state.newBusinessMiles, 30);
    EXPECT_EQ(h.caption(FormId::FileManager, "slotLine", 1), "  1. VEH.001: Empty");
    EXPECT_EQ(h.caption(FormId::FileManager, "vehicleLine"), "Current Vehicle : Blue van");
    EXPECT_TRUE(h.tk.isLoaded(FormId::Expenses));
    // The mode stays Add after a cancelled save too, and slot 1 still answers as empty.
    expectAddModeThenLoads(h, 1, okBox("No data in selected file, please re-choose"));
}

TEST_F(NewVehicle, NumbersBeyondInt32AreAskedAgain) {
    struct Case {
        const char* what;
        std::initializer_list<std::string> answers;  // after the name; "" also answers a message
        std::vector<BoxSeen> boxes;                   // after the name's box
        core::VehicleRecord held;
    };
    const BoxSeen p2 = prompt(2), p3 = prompt(3), p4 = prompt(4), p5 = prompt(5), p6 = prompt(6), p7 = prompt(7);
    // A single number out of range is asked again alone. In single precision 2147483647 becomes
    // 2147483648, one too many, while 2147483520 is the largest value below 2^31 and passes. In
    // the last case each mileage fits, but their sum of -4000000000 does not, so all three
    // mileages are asked again.
    const Case cases[] = {
        {"fuel 3E9",
         {"3E9", "", "5", "0", "0", "0", "0", "0"},
         {p2, kTooLarge, p2, p3, p4, p5, p6, p7, kSave},
         {"Van", 5, 0, 0, 0, 0, 0, 0}},
        {"business -1E10",
         {"0", "0", "0", "-1E10", "", "7", "0", "7"},
         {p2, p3, p4, p5, kTooLarge, p5, p6, p7, kSave},
         {"Van", 0, 0, 0, 7, 0, 7, 7}},
        {"odometer 2147483647, which is 2^31 in single precision",
         {"0", "0", "0", "0", "0", "2147483647", "", "2147483520"},
         {p2, p3, p4, p5, p6, p7, kTooLarge, p7, kSave},
         {"Van", 0, 0, 0, 0, 0, 2147483520, 0}},
        {"total miles below int32",
         {"0", "0", "0", "-2000000000", "-2000000000", "0", "", "1", "2", "3"},
         {p2, p3, p4, p5, p6, p7, kTooLarge, p5, p6, p7, kSave},
         {"Van", 0, 0, 0, 1, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormsHarness h;
        fillSlotsExcept({1});
        openFileManager(h);
        h.type("a");
        answer(h, {"Van"});
        answer(h, c.answers);
        answer(h, {""});
        h.run();
        std::vector<BoxSeen> expected = {prompt(1)};
        expected.insert(expected.end(), c.boxes.begin(), c.boxes.end());
        EXPECT_EQ(h.boxes(), expected);
        // One refusal rings once, whichever check made it.
        EXPECT_EQ(h.bell.count, 1);
        EXPECT_EQ(h.state.vehicle, c.held);
    }
}

}  // namespace
