// The forms where data files meet other programs: names a file cannot
// hold, files changed behind pxm's back, files arriving while a box is up
// or while a new vehicle is being entered.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/history/history.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"
#include "forms/manual_viewer.h"
#include "support/forms_harness.h"
#include "support/sample_data.h"

namespace {

using toolkit::FormId;

using testing_support::kBlueVanLine;
using testing_support::BoxSeen;
using testing_support::FormsHarness;
using testing_support::okBox;
using testing_support::readFile;
using testing_support::writeFile;
using toolkit::InputEvent;

const std::string kOtherLine = "\"Other\",9,9,9,9,9,9,9\r\n";
const BoxSeen kSaveQuestion{"Save new Totals?", "Save", true};

BoxSeen changedQuestion(const std::string& file) {
    return {file + " has been changed by another program since pxm read it.\r"
                   "Overwrite it with the totals shown here?",
            "Save", true};
}

BoxSeen quoteNotice(const std::string& stored) {
    return okBox("A data file cannot hold a double quote in a vehicle name:\rthe name is saved as " + stored);
}

const InputEvent kAltE = InputEvent::altChar('e');

// Keys from the main menu: the expense form, 25 for fuel, Exit and OK.
void expenseSave(FormsHarness& h) { h.type("125\r").key(kAltE).type("\r"); }
// The mileage form: ending 35250 on the 35200 start, Enter to Exit, OK.
void mileageSave(FormsHarness& h) { h.type("235250\r\r\r\r"); }

TEST(NamesAFileCannotHold, AreStoredWithApostrophesSaidOnce) {
    struct Case {
        const char* name;
        std::string content;
        std::function<void(FormsHarness&)> save;
        std::string stored;   // the file after the save
        const char* notice;   // the name in the notice, nullptr for none
    };
    const Case cases[] = {
        {"quote in an unquoted name, expense save", "Blue \"van\",1234,56,789,4500,1200,35200,5700\r\n", expenseSave,
         "\"Blue 'van'\",1259,56,789,4500,1200,35200,5700\r\n", "Blue 'van'"},
        {"quote in an unquoted name, mileage save", "Blue \"van\",1234,56,789,4500,1200,35200,5700\r\n", mileageSave,
         "\"Blue 'van'\",1234,56,789,4500,1250,35250,5750\r\n", "Blue 'van'"},
        {"byte-order mark in front", "\xEF\xBB\xBF\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n", expenseSave,
         "\"Blue van\",1259,56,789,4500,1200,35200,5700\r\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormsHarness h;
        writeFile("VEH.001", c.content);
        h.startMainMenu();
        c.save(h);
        if (c.notice) h.type("\r");
        h.run();
        EXPECT_EQ(readFile("VEH.001"), c.stored);
        std::vector<BoxSeen> expected{kSaveQuestion};
        if (c.notice) expected.push_back(quoteNotice(c.notice));
        EXPECT_EQ(h.boxes(), expected);
        core::VehicleRecord stored;
        core::readRecord("VEH.001", stored);
        EXPECT_EQ(stored, h.state.vehicle);

        // The next save finds the name storable and the file as pxm left it.
        h.source.boxes.clear();
        h.type("1").key(kAltE).type("\r").run();
        EXPECT_EQ(h.boxes(), std::vector<BoxSeen>{kSaveQuestion});
    }
}

// What another program does to VEH.001 while the expense form is open.
struct Change {
    const char* name;
    std::function<void()> apply;
    std::string left;  // the file as that program left it
};

const Change kChanges[] = {
    {"replaced by a new file", [] {
         writeFile("incoming", kOtherLine);
         std::filesystem::rename("incoming", "VEH.001");
     },
     kOtherLine},
    {"written in place, same length", [] {
         // File times move on with the kernel's clock tick, a few milliseconds.
         std::this_thread::sleep_for(std::chrono::milliseconds(50));
         std::FILE* f = std::fopen("VEH.001", "r+b");
         std::fputs("\"Blue car\"", f);
         std::fclose(f);
     },
     "\"Blue car\",1234,56,789,4500,1200,35200,5700\r\n"},
    {"removed", [] { std::filesystem::remove("VEH.001"); }, "<missing>"},
};

TEST(ChangedBehindPxmsBack, ExpenseSaveAsksAndCancelKeepsTheirFileAndOurPendingTotals) {
    for (const Change& change : kChanges) {
        for (const bool overwrite : {true, false}) {
            SCOPED_TRACE(std::string(change.name) + (overwrite ? ", OK" : ", Cancel"));
            FormsHarness h;
            writeFile("VEH.001", kBlueVanLine);
            h.startMainMenu();
            h.type("125\r").act(change.apply).key(kAltE).type("\r").type(overwrite ? "\r" : "\x1b").run();
            EXPECT_EQ(h.boxes(), (std::vector<BoxSeen>{kSaveQuestion, changedQuestion("VEH.001")}));
            if (overwrite) {
                EXPECT_EQ(readFile("VEH.001"), "\"Blue van\",1259,56,789,4500,1200,35200,5700\r\n");
                EXPECT_EQ(h.state.vehicle.fuelTotal, 1259);
                continue;
            }
            EXPECT_EQ(readFile("VEH.001"), change.left);
            EXPECT_EQ(h.state.vehicle.fuelTotal, 1234);
            EXPECT_FALSE(h.tk.isVisible(FormId::Expenses));
            h.type("1").run();
            EXPECT_EQ(h.caption(FormId::Expenses, "fuelTotal"), "$1,259.00") << "still pending";
        }
    }
}

TEST(ChangedBehindPxmsBack, MileageSaveAsksAndCancelLeavesRecordAndFile) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        FormsHarness h;
        writeFile("VEH.001", kBlueVanLine);
        h.startMainMenu();
        h.type("235250\r\r").act(change.apply).type("\r\r\x1b").run();
        EXPECT_EQ(h.boxes(), (std::vector<BoxSeen>{kSaveQuestion, changedQuestion("VEH.001")}));
        EXPECT_EQ(readFile("VEH.001"), change.left);
        EXPECT_EQ(h.state.vehicle.odometer, 35200);
        EXPECT_EQ(h.state.vehicle.personalMiles, 1200);
        EXPECT_FALSE(h.tk.isLoaded(FormId::Mileage));
    }
}

TEST(ChangedBehindPxmsBack, ReadingAgainMakesTheFileOursOnceMore) {
    FormsHarness h;
    writeFile("VEH.001", kBlueVanLine);
    h.startMainMenu();
    h.run();
    writeFile("VEH.001", "\"Blue van\",100,56,789,4500,1200,35200,5700\r\n");  // another size
    h.type("5l1\re").run();  // the file manager loads slot 1 afresh
    h.source.boxes.clear();
    expenseSave(h);
    h.run();
    EXPECT_EQ(h.boxes(), std::vector<BoxSeen>{kSaveQuestion});
    EXPECT_EQ(readFile("VEH.001"), "\"Blue van\",125,56,789,4500,1200,35200,5700\r\n");
}

// The file may change while the notice about a double quote in the name
// is up: the question comes after every box of the save, right before it
// writes.
TEST(ChangedBehindPxmsBack, WhileTheQuoteNoticeIsUpTheSaveStillAsks) {
    const std::pair<const char*, std::function<void(FormsHarness&)>> saves[] = {{"expense save", expenseSave},
                                                                                {"mileage save", mileageSave}};
    for (const auto& [name, save] : saves) {
        SCOPED_TRACE(name);
        FormsHarness h;
        writeFile("VEH.001", "Blue \"van\",1234,56,789,4500,1200,35200,5700\r\n");
        h.startMainMenu();
        save(h);
        h.act(kChanges[0].apply).type("\r\x1b").run();
        EXPECT_EQ(h.boxes(), (std::vector<BoxSeen>{kSaveQuestion, quoteNotice("Blue 'van'"), changedQuestion("VEH.001")}));
        EXPECT_EQ(readFile("VEH.001"), kOtherLine);
        EXPECT_EQ(readFile("history.csv"), "<missing>");
    }
}

// Another program stores fuel 5000 after pxm saved 1259, and the printed
// summary reads the file again. The expense form's pending totals were
// taken from the record before: they are never stored as if they were
// current.
TEST(ReadAgainElsewhere, OlderPendingTotalsAreNeverStoredUnasked) {
    const std::string theirs = "\"Blue van\",5000,56,789,4500,1200,35200,5700\r\n";
    struct Case {
        const char* name;
        const char* firstAnswer;  // to "Save new Totals?" on the first visit
        std::function<void(FormsHarness&)> secondVisit;
        std::vector<BoxSeen> boxes;  // of the second visit
        std::string left;
        size_t historyLines;
    };
    const Case cases[] = {
        {"nothing entered: their totals stay", "\r", [](FormsHarness& h) { h.type("1").key(kAltE).type("\r"); },
         {kSaveQuestion}, theirs, 1},
        {"an amount entered: added to their totals", "\r",
         [](FormsHarness& h) { h.type("110\r").key(kAltE).type("\r"); }, {kSaveQuestion},
         "\"Blue van\",5010,56,789,4500,1200,35200,5700\r\n", 2},
        {"totals left pending, Cancel: their file stays", "\x1b",
         [](FormsHarness& h) { h.type("1").key(kAltE).type("\r\x1b"); },
         {kSaveQuestion, changedQuestion("VEH.001")}, theirs, 0},
        {"totals left pending, OK: ours are stored", "\x1b",
         [](FormsHarness& h) { h.type("1").key(kAltE).type("\r\r"); },
         {kSaveQuestion, changedQuestion("VEH.001")}, "\"Blue van\",1259,56,789,4500,1200,35200,5700\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormsHarness h;
        writeFile("VEH.001", kBlueVanLine);
        h.startMainMenu();
        h.type("125\r").key(kAltE).type(c.firstAnswer).act([&] {
            writeFile("incoming", theirs);
            std::filesystem::rename("incoming", "VEH.001");
        });
        h.type("4\r").run();  // the summary prints, the record read again
        ASSERT_EQ(h.printer.jobs.size(), 1u);
        h.source.boxes.clear();
        c.secondVisit(h);
        h.run();
        EXPECT_EQ(h.boxes(), c.boxes);
        EXPECT_EQ(readFile("VEH.001"), c.left);
        core::VehicleRecord stored;
        core::readRecord("VEH.001", stored);
        EXPECT_EQ(h.state.vehicle, stored);
        EXPECT_EQ(core::readHistory("history.csv").size(), c.historyLines);
    }
}

// The file manager has shown "Van two" in slot 2; another program puts
// another vehicle there before the Delete.
TEST(ChangedBehindPxmsBack, DeleteAsksBeforeRemovingAChangedFile) {
    const std::string vanTwo = "\"Van two\",1,2,3,4,5,6,7\r\n";
    const std::string truck = "\"Truck\",9,9,9,9,9,9,9\r\n";
    const BoxSeen deleteQuestion{"Selected File will be deleted...", "Delete", true};
    const BoxSeen changed{"VEH.002 has been changed by another program since pxm read it.\rDelete it all the same?",
                          "Delete", true};
    struct Case {
        const char* name;
        bool replaced;
        const char* answer;  // to the question about the change
        std::vector<BoxSeen> boxes;
        std::string left;
        std::string slotLine;
    };
    const Case cases[] = {
        {"unchanged: removed without a question", false, "", {deleteQuestion}, "<missing>", "  2. VEH.002: Empty"},
        {"changed, Cancel: theirs stays and is shown", true, "\x1b", {deleteQuestion, changed}, truck,
         "  2. VEH.002: Truck"},
        {"changed, OK: removed", true, "\r", {deleteQuestion, changed}, "<missing>", "  2. VEH.002: Empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormsHarness h;
        writeFile("VEH.001", kBlueVanLine);
        writeFile("VEH.002", vanTwo);
        h.startMainMenu();
        h.type("5").run();
        ASSERT_EQ(h.caption(FormId::FileManager, "slotLine", 2), "  2. VEH.002: Van two");
        if (c.replaced) {
            writeFile("incoming", truck);
            std::filesystem::rename("incoming", "VEH.002");
        }
        h.source.boxes.clear();
        h.type("d2\r").type(c.answer).run();
        EXPECT_EQ(h.boxes(), c.boxes);
        EXPECT_EQ(readFile("VEH.002"), c.left);
        EXPECT_EQ(h.caption(FormId::FileManager, "slotLine", 2), c.slotLine);
        h.type("l2\r").run();  // a slot whose file is gone is empty
        EXPECT_EQ(h.boxes().back(), okBox(c.left == "<missing>" ? "No data in selected file, please re-choose"
                                                                : "Truck Now loaded"));
        const std::vector<core::CsvRecord> history = core::readHistory("history.csv");
        ASSERT_EQ(history.size(), c.left == "<missing>" ? 1u : 0u);
        if (!history.empty()) {
            EXPECT_EQ(history[0][core::kVehicle], c.replaced ? "Truck" : "Van two");
        }
    }
}

// A file copied in while the box saying there is none is up stays.
TEST(FileArrivingWhileTheBoxIsUp, IsNotRemoved) {
    struct Case {
        const char* name;
        const char* file;
        std::string content;
        std::function<void(FormsHarness&)> open;
    };
    const Case cases[] = {
        {"start-up note on VEH.001", "VEH.001", kBlueVanLine, [](FormsHarness& h) { h.startMainMenu(); }},
        {"missing manual", "instruct.doc", "The manual\r\n", [](FormsHarness& h) { forms::openManual(h.env); }},
    };
    for (const auto& c : cases) {
        for (const bool zeroByteFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (zeroByteFile ? ", zero-byte file" : ", no file"));
            FormsHarness h;
            if (zeroByteFile) writeFile(c.file, "");
            h.act([&] {
                writeFile("incoming", c.content);
                std::filesystem::rename("incoming", c.file);
            });
            h.type("\r");
            c.open(h);
            h.run();
            ASSERT_EQ(h.boxes().size(), 1u);
            EXPECT_EQ(readFile(c.file), c.content);
        }
    }
}

// The file manager has found slots 2 to 5 empty; before the new vehicle is
// stored, another program fills some of them.
TEST(AddRechecksTheSlot, TakesTheNextEmptyOneOrSaysNoneIsLeft) {
    struct Case {
        const char* name;
        std::vector<int> filled;
        int slot;  // where the new vehicle goes, 0 for nowhere
    };
    const Case cases[] = {
        {"nothing filled", {}, 2},
        {"slot 2 filled", {2}, 3},
        {"slots 2 and 3 filled", {2, 3}, 4},
        {"every empty slot filled", {2, 3, 4, 5}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormsHarness h;
        // The slots found filled hold their vehicles now: each loads.
        const auto loadsFilled = [&h, &c] {
            std::vector<BoxSeen> loaded;
            for (int slot : c.filled) loaded.push_back(okBox("Other " + std::to_string(slot) + " Now loaded"));
            h.source.boxes.clear();
            h.type("l");
            for (int slot : c.filled) h.type(std::to_string(slot) + "\r");
            h.run();
            EXPECT_EQ(h.boxes(), loaded);
        };
        writeFile("VEH.001", kBlueVanLine);
        h.startMainMenu();
        h.type("5aCar\r1\r2\r3\r4\r5\r99\r").act([&] {
            for (int slot : c.filled) writeFile(core::slotFileName(slot), "\"Other " + std::to_string(slot) + "\",1,2,3,4,5,6,7\r\n");
        });
        h.type("\r");
        if (c.slot == 0) h.type("\r");
        h.run();
        for (int slot : c.filled) {
            EXPECT_EQ(readFile(core::slotFileName(slot)), "\"Other " + std::to_string(slot) + "\",1,2,3,4,5,6,7\r\n");
            EXPECT_EQ(h.caption(FormId::FileManager, "slotLine", slot),
                      "  " + std::to_string(slot) + ". VEH.00" + std::to_string(slot) + ": Other " + std::to_string(slot));
        }
        if (c.slot == 0) {
            EXPECT_EQ(h.boxes().back(), okBox("No empty files available, delete a vehicle first"));
            EXPECT_EQ(h.state.dataFile, "VEH.001");
            EXPECT_EQ(h.state.vehicle.name, "Blue van");
            loadsFilled();
            continue;
        }
        const std::string file = core::slotFileName(c.slot);
        EXPECT_EQ(readFile(file), "\"Car\",1,2,3,4,5,99,9\r\n");
        EXPECT_EQ(h.state.dataFile, file);
        loadsFilled();
        h.type(std::to_string(c.slot) + "\r").run();  // and so does the new one
        EXPECT_EQ(h.boxes().back(), okBox("Car Now loaded"));
    }
}

}  // namespace
