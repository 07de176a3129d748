// The file manager through scripted keys and clicks: the slot scan, the
// slot picks in each mode, Delete and Exit.
#include <gtest/gtest.h>

#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"
#include "support/forms_harness.h"
#include "support/sample_data.h"

namespace {

using toolkit::FormId;

using testing_support::kBlueVan;
using testing_support::BoxSeen;
using testing_support::fileExists;
using testing_support::FormsHarness;
using testing_support::okBox;
using testing_support::readFile;
using testing_support::writeFile;
using toolkit::InputEvent;

// The two records differ in every field from each other, so a load from the wrong slot shows up in
// the caption or in the stored line.
const core::VehicleRecord kRedCar{"Red car", 10, 20, 30, 40, 50, 1000, 90};
const core::VehicleRecord kTruck{"Truck", 7, 8, 9, 100, 200, 5000, 300};

// The texts are compared whole with the boxes the harness recorded, so a change of wording in the
// form has to be made here too.
constexpr const char* kPickModeFirst = "Press [L]oad, [A]dd, or [D]elete first...";
constexpr const char* kNoData = "No data in selected file, please re-choose";
const BoxSeen kDeleteQuestion{"Selected File will be deleted...", "Delete", true};

// Writes the slot's file in the same format the application saves, so that a later readFile can be
// compared with recordLine directly.
void store(int slot, const core::VehicleRecord& v) { writeFile(core::slotFileName(slot), core::recordLine(v)); }

// Slot 1 Blue van, slot 3 Red car, slot 4 Truck; slots 2 and 5 empty.
void storeThreeVehicles() {
    // The gaps at 2 and 5 give the tests an empty slot both between filled ones and at the end of
    // the list.
    store(1, kBlueVan);
    store(3, kRedCar);
    store(4, kTruck);
}

// The main menu with slot `current`'s vehicle current, and the file manager
// opened from it with key 5.
void openFileManager(FormsHarness& h, int current) {
    // The file name and the record go into the state before the main menu starts, because the
    // menu's caption and the file manager take the current vehicle from there.
    h.state.dataFile = core::slotFileName(current);
    core::readRecord(h.state.dataFile, h.state.vehicle);
    h.startMainMenu();
    h.type("5").run();
    ASSERT_TRUE(h.tk.isVisible(FormId::FileManager));
    // No box may have appeared on the way in, so the lists the tests compare hold just their own
    // messages. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(h.boxes().empty());
}

// The slot lines are one control name with an index, and the index is the slot number from 1 to 5.
std::string slotCaption(FormsHarness& h, int slot) { return h.caption(FormId::FileManager, "slotLine", slot); }
std::string currentCaption(FormsHarness& h) { return h.caption(FormId::FileManager, "vehicleLine"); }

// The statistics' miles of the latest mileage visit, new business then new
// personal, as the main menu's third choice shows them after Exit.
std::string latestVisit(FormsHarness& h) {
    // The file manager has to be active, since e is its Exit and 3 is then a choice on the main
    // menu. Alt+X closes the statistics again, so the caller goes on from the main menu.
    h.type("e3").run();
    const std::string shown = h.caption(FormId::Statistics, "newBusinessMiles") + " " +
                              h.caption(FormId::Statistics, "newPersonalMiles");
    h.key(InputEvent::altChar('x')).run();
    return shown;
}

// Slot 2 has a file of no length and slot 5 has none at all; both must read Empty. Slot 4 holds a
// vehicle but is flagged empty beforehand, which shows whether the scan overwrites old flags.
TEST(FileManagerScan, SlotLinesFlagsAndLayout) {
    FormsHarness h;
    storeThreeVehicles();
    writeFile("VEH.002", "");  // zero length: empty, and removed by the scan
    h.state.emptyFlag(4) = true;  // out of date: the scan sets every flag afresh
    openFileManager(h, 1);

    EXPECT_EQ(currentCaption(h), "Current Vehicle : Blue van");
    const char* lines[] = {"  1. VEH.001: Blue van", "  2. VEH.002: Empty", "  3. VEH.003: Red car",
                           "  4. VEH.004: Truck", "  5. VEH.005: Empty"};
    for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(slotCaption(h, slot), lines[slot - 1]);
    EXPECT_FALSE(fileExists("VEH.002"));
    // The scan must not create a file for a slot that had none, nor alter one that holds a
    // vehicle.
    EXPECT_FALSE(fileExists("VEH.005"));
    EXPECT_EQ(readFile("VEH.003"), core::recordLine(kRedCar));

    // Client area from row 2, column 9 (inside the border, below the title bar on row 1).
    EXPECT_EQ(h.find("Load/Add/Delete Vehicle").first, 1);
    EXPECT_EQ(h.screen.at(2, 16).ch, 0xC9);  // the vehicle line's double-line corner
    EXPECT_EQ(h.screen.at(5, 18).ch, 0xDA);  // the first slot line's single-line corner
    EXPECT_EQ(h.find("  1. VEH.001: Blue van"), std::make_pair(6, 19));
    // The caption starts at column 19 with two blanks, which puts the slot's digit at column 21.
    EXPECT_EQ(h.screen.at(6, 21), (toolkit::Cell{'1', 15, 1}));
    EXPECT_EQ(h.find("  5. VEH.005: Empty"), std::make_pair(18, 19));
    EXPECT_EQ(h.find("[L]oad File").first, 21);
    EXPECT_EQ(h.find("[E]xit"), std::make_pair(13, 62));

    // The empty slots are refused, the one flagged out of date loads.
    h.type("l2\r5\r4\r").run();
    // One l is enough for three picks, each followed by an Enter that closes its message. Slot 4
    // loading proves that the flag set before the scan is gone.
    EXPECT_EQ(h.boxes(), (std::vector<BoxSeen>{okBox(kNoData), okBox(kNoData), okBox("Truck Now loaded")}));
}

// Picks once with a key and once with the mouse, as both ways must ask for a mode first and leave
// the current vehicle alone.
TEST(FileManagerPick, BeforeAnyModeOnlyAsksForOne) {
    FormsHarness h;
    storeThreeVehicles();
    openFileManager(h, 1);
    h.type("3\r");
    h.clickControl(FormId::FileManager, "slotLine", 4).type("\r").run();
    EXPECT_EQ(h.boxes(), (std::vector<BoxSeen>{okBox(kPickModeFirst), okBox(kPickModeFirst)}));
    EXPECT_EQ(currentCaption(h), "Current Vehicle : Blue van");
}

// The two modes are given in different letter case, and both must be accepted. An empty slot gets
// the refusal at once: in delete mode the question is never asked, and no file comes into being.
TEST(FileManagerPick, EmptySlotIsRefusedForLoadAndDelete) {
    for (const char* mode : {"l", "D"}) {
        SCOPED_TRACE(mode);
        FormsHarness h;
        storeThreeVehicles();
        openFileManager(h, 1);
        h.type(mode).type("2\r").run();
        EXPECT_EQ(h.boxes(), std::vector<BoxSeen>{okBox(kNoData)});
        EXPECT_EQ(currentCaption(h), "Current Vehicle : Blue van");
        EXPECT_EQ(slotCaption(h, 2), "  2. VEH.002: Empty");
        EXPECT_FALSE(fileExists("VEH.002"));
    }
}

TEST(FileManagerLoad, OtherSlotBecomesCurrentAndModeStays) {
    FormsHarness h;
    storeThreeVehicles();
    openFileManager(h, 1);
    // Values other than 0 are set so that the "0 0" expected below can only come from the load
    // clearing them.
    h.state.newBusinessMiles = 12;  // the latest mileage visit, of Blue van
    h.state.newPersonalMiles = 7;
    h.clickControl(FormId::FileManager, "loadChoice").type("3\r");
    // No second click on Load: the mode chosen for slot 3 still holds for this pick.
    h.clickControl(FormId::FileManager, "slotLine", 4).type("\r").run();

    EXPECT_EQ(h.boxes(), (std::vector<BoxSeen>{okBox("Red car Now loaded"), okBox("Truck Now loaded")}));
    EXPECT_EQ(currentCaption(h), "Current Vehicle : Truck");
    // The main menu keeps its caption until the file manager is left.
    EXPECT_EQ(h.caption(FormId::MainMenu, "vehicleLine"), "Current Vehicle: Blue van");
    // This call also leaves the file manager, which is why the main menu's caption is Blue van
    // before it and Truck after it. The two caption checks depend on that order.
    EXPECT_EQ(latestVisit(h), "0 0") << "the visit was another vehicle's";
    EXPECT_EQ(h.caption(FormId::MainMenu, "vehicleLine"), "Current Vehicle: Truck");
}

// Loading the slot that is already current is no shortcut: the file replaces the changed name and
// total in memory and the visit's miles are cleared. Since the slot is the same, the entry forms
// are kept, unlike on a load from another slot.
TEST(FileManagerLoad, CurrentSlotIsReadAgainAndEntryFormsStay) {
    FormsHarness h;
    storeThreeVehicles();
    openFileManager(h, 3);
    h.tk.load(FormId::Expenses);
    h.state.vehicle.fuelTotal = 999;  // changed in memory, never saved
    h.state.vehicle.name = "Renamed";
    h.state.newBusinessMiles = 5;
    h.type("L3\r").run();
    EXPECT_EQ(h.boxes(), std::vector<BoxSeen>{okBox("Red car Now loaded")});
    EXPECT_EQ(currentCaption(h), "Current Vehicle : Red car");
    // Has to be checked before latestVisit, because leaving the file manager unloads the entry
    // forms.
    EXPECT_TRUE(h.tk.isLoaded(FormId::Expenses));
    EXPECT_EQ(latestVisit(h), "0 0");
    // The 1 reaches the main menu because latestVisit has already left the file manager.
    h.type("1").run();  // the expense form, loaded afresh after the file manager's Exit
    EXPECT_EQ(h.caption(FormId::Expenses, "fuelTotal"), "$10.00") << "the stored total, not the one in memory";
}

TEST(FileManagerLoad, OtherVehicleUnloadsTheEntryForms) {
    FormsHarness h;
    storeThreeVehicles();
    openFileManager(h, 1);
    for (FormId form : {FormId::Expenses, FormId::Mileage, FormId::Statistics}) h.tk.load(form);
    // Keys go to the active form, so the file manager is shown again after the other forms have
    // been loaded.
    h.tk.show(FormId::FileManager);
    h.type("l4\r").run();
    EXPECT_EQ(currentCaption(h), "Current Vehicle : Truck");
    // The forms hold totals and miles of the vehicle that was current, so they must not outlive a
    // change from slot 1 to slot 4.
    for (FormId form : {FormId::Expenses, FormId::Mileage, FormId::Statistics}) EXPECT_FALSE(h.tk.isLoaded(form)) << form;
    EXPECT_TRUE(h.tk.isVisible(FormId::FileManager));
    EXPECT_TRUE(h.tk.isVisible(FormId::MainMenu));
}

// Deleting the current vehicle empties its slot line, sets the caption to None and unloads the
// expense form, yet the state still names VEH.003. That is why the menu's refusals further down
// mention that file.
TEST(FileManagerDelete, CurrentVehicleLeavesNoneAndTheMenuRefusesIt) {
    FormsHarness h;
    storeThreeVehicles();
    openFileManager(h, 3);
    h.tk.load(FormId::Expenses);
    h.type("d3\r").run();

    EXPECT_EQ(h.boxes(), std::vector<BoxSeen>{kDeleteQuestion});
    EXPECT_FALSE(fileExists("VEH.003"));
    EXPECT_EQ(slotCaption(h, 3), "  3. VEH.003: Empty");
    EXPECT_EQ(currentCaption(h), "Current Vehicle : None");
    EXPECT_FALSE(h.tk.isLoaded(FormId::Expenses));
    h.type("4\x1b").run();  // still deleting: asked again, and cancelled
    EXPECT_EQ(h.boxes(), (std::vector<BoxSeen>{kDeleteQuestion, kDeleteQuestion}));

    // Drops the two delete questions recorded so far, so that the list compared below holds the
    // menu's refusals alone.
    h.source.boxes.clear();
    // After Exit, each of the menu's first three choices is refused with a box, and the Enter
    // after the digit closes it before the next choice is typed.
    h.type("e").type("1\r2\r3\r").run();
    EXPECT_EQ(h.caption(FormId::MainMenu, "vehicleLine"), "Current Vehicle: None");
    const BoxSeen refusal = okBox("No data in 'VEH.003' file, load another file or ADD a vehicle to that one.");
    EXPECT_EQ(h.boxes(), std::vector<BoxSeen>(3, refusal));
    EXPECT_FALSE(h.tk.isLoaded(FormId::Expenses) || h.tk.isLoaded(FormId::Mileage) || h.tk.isLoaded(FormId::Statistics));
}

// The counterpart of deleting the current slot: with slot 1 current, removing slot 4 touches
// neither the caption nor the loaded expense form.
TEST(FileManagerDelete, OtherSlotLeavesTheCurrentVehicle) {
    FormsHarness h;
    storeThreeVehicles();
    openFileManager(h, 1);
    h.tk.load(FormId::Expenses);
    h.clickControl(FormId::FileManager, "deleteChoice").clickControl(FormId::FileManager, "slotLine", 4).type("\r").run();
    EXPECT_EQ(h.boxes(), std::vector<BoxSeen>{kDeleteQuestion});
    EXPECT_FALSE(fileExists("VEH.004"));
    EXPECT_EQ(slotCaption(h, 4), "  4. VEH.004: Empty");
    EXPECT_EQ(currentCaption(h), "Current Vehicle : Blue van");
    EXPECT_TRUE(h.tk.isLoaded(FormId::Expenses));
    // The delete has to update the slot's flag as well as its line, otherwise this load would not
    // be refused. back() is the latest box, after the delete question.
    h.type("l4\r").run();  // flagged empty now
    EXPECT_EQ(h.boxes().back(), okBox(kNoData));
    EXPECT_EQ(readFile("VEH.001"), core::recordLine(kBlueVan));
}

TEST(FileManagerDelete, CancelChangesNothing) {
    for (const char* cancel : {"\x1b", "\t\r"}) {  // Esc, or Tab to the Cancel button
        FormsHarness h;
        storeThreeVehicles();
        openFileManager(h, 3);
        h.type("D3").type(cancel).run();
        EXPECT_EQ(h.boxes(), std::vector<BoxSeen>{kDeleteQuestion});
        EXPECT_EQ(readFile("VEH.003"), core::recordLine(kRedCar));
        EXPECT_EQ(slotCaption(h, 3), "  3. VEH.003: Red car");
        EXPECT_EQ(currentCaption(h), "Current Vehicle : Red car");
        // Loading slot 3 after the cancel shows that its flag was not set to empty along with the
        // question.
        h.type("l3\r").run();  // still holds its vehicle
        EXPECT_EQ(h.boxes().back(), okBox("Red car Now loaded"));
    }
}

TEST(FileManagerAddMode, SlotPicksDoNothing) {
    FormsHarness h;
    // Add needs an empty slot, so all five are filled to bring up its refusal. Slot 2 differs from
    // the rest, so that a load by the last click would change the caption.
    for (int slot = 1; slot <= 5; ++slot) store(slot, slot == 2 ? kRedCar : kBlueVan);
    openFileManager(h, 1);
    // The Enter closes the refusal. The five digits and the click that follow must add no box,
    // neither a load message nor the request to choose a mode.
    h.type("a\r").type("12345");
    h.clickControl(FormId::FileManager, "slotLine", 2).run();
    EXPECT_EQ(h.boxes(), std::vector<BoxSeen>{okBox("No empty files available, delete a vehicle first")});
    EXPECT_EQ(currentCaption(h), "Current Vehicle : Blue van");
    for (int slot = 1; slot <= 5; ++slot) EXPECT_TRUE(fileExists(core::slotFileName(slot)));
}

// Keys in both cases, the mouse and the two window shortcuts must end in the same state: the entry
// forms and the file manager unloaded, and a new main menu showing the vehicle loaded last.
TEST(FileManagerExit, EveryWayOutReloadsTheMainMenu) {
    struct Way {
        const char* name;
        std::function<void(FormsHarness&)> leave;
    };
    const Way ways[] = {
        {"E", [](FormsHarness& h) { h.type("E"); }},
        {"e", [](FormsHarness& h) { h.type("e"); }},
        {"[E]xit clicked", [](FormsHarness& h) { h.clickControl(FormId::FileManager, "exitChoice"); }},
        {"Ctrl+F4", [](FormsHarness& h) { h.key(InputEvent::named(toolkit::KeyCode::F4, true)); }},
        {"Ctrl+W", [](FormsHarness& h) { h.key(InputEvent::ctrlChar('w')); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        FormsHarness h;
        storeThreeVehicles();
        openFileManager(h, 1);
        // Kept to tell a reloaded menu from the old one: the id belongs to one loaded instance, so
        // a different id afterwards means the menu was unloaded and loaded again.
        const uint64_t menuBefore = h.tk.form(FormId::MainMenu).instanceId();
        h.type("L3\r").run();
        // Done after the load of slot 3, since changing the vehicle would itself unload these
        // forms and the check on Exit would prove nothing.
        for (FormId form : {FormId::Expenses, FormId::Mileage, FormId::Statistics}) h.tk.load(form);
        h.tk.show(FormId::FileManager);
        // This only queues the key or click; the run() after it carries out the exit.
        way.leave(h);
        h.run();

        for (FormId form : {FormId::Expenses, FormId::Mileage, FormId::Statistics, FormId::FileManager})
            EXPECT_FALSE(h.tk.isLoaded(form)) << form;
        EXPECT_NE(h.tk.form(FormId::MainMenu).instanceId(), menuBefore);
        EXPECT_EQ(h.tk.zOrder(), (std::vector<FormId>{FormId::Banner, FormId::MainMenu}));
        EXPECT_EQ(h.caption(FormId::MainMenu, "vehicleLine"), "Current Vehicle: Red car");
        EXPECT_EQ(h.boxes().size(), 1u);  // the load's message only: the reload touches no file
        // Load mode was on when the form was left. The pick of slot 3 is refused here because the
        // mode ends with the visit.
        h.type("5").type("3\r").run();  // no mode chosen in the new visit
        EXPECT_EQ(h.boxes().back(), okBox(kPickModeFirst));
    }
}

TEST(FileManagerExit, ShowingItAgainScansAgain) {
    FormsHarness h;
    storeThreeVehicles();
    openFileManager(h, 1);
    h.type("e").run();
    // Slot 2 gets its file while the file manager is closed, so the new line can only come from a
    // scan made on opening it again.
    store(2, kTruck);
    h.type("5").run();
    EXPECT_EQ(slotCaption(h, 2), "  2. VEH.002: Truck");
    // The first pick is refused for want of a mode and its box closed with Enter. The load that
    // follows shows that the slot's flag was renewed too, not just its caption.
    h.type("2\rl2\r").run();  // no mode yet; then it loads
    EXPECT_EQ(h.boxes(), (std::vector<BoxSeen>{okBox(kPickModeFirst), okBox("Truck Now loaded")}));
}

}  // namespace
