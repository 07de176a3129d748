// The history line each kind of save writes through the forms, none for a
// save that was cancelled, failed or changed nothing, and the message when
// the history cannot be written while the save itself goes through.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>

#include "core/files/file_ops.h"
#include "core/history/history.h"
#include "core/vehicles/data_file.h"
#include "support/forms_harness.h"
#include "support/sample_data.h"
#include "support/time_zone.h"

namespace {

using toolkit::FormId;

using testing_support::kBlueVanLine;

using core::CsvRecord;
using testing_support::FormsHarness;
using testing_support::okBox;
using testing_support::readFile;
using testing_support::writeFile;

// A save from the main menu on (Blue van in VEH.001 current), the keys
// ending with the answer to its last question.
struct Save {
    const char* name;
    // Only queues the input; nothing is handled until the harness runs, so a test can still swap
    // the file operations after calling it.
    std::function<void(FormsHarness&)> keys;
};

// The first 1 is the menu choice, so the amounts are 25, 7 and -9: the stored 1234, 56 and 789
// become 1259, 63 and 780. Alt+E asks to save and the last Enter agrees.
void expenses(FormsHarness& h) { h.type("125\r\t7\r\t-9\r").key(toolkit::InputEvent::altChar('e')).type("\r"); }
// Choice 2, then the new reading 35450, which is 250 above the stored 35200. The typed 100 and 50
// make 150 and the remaining 100 goes to the other total: 4500 becomes 4650, 1200 becomes 1300 and
// 5700 becomes 5950.
void mileage(FormsHarness& h) { h.type("235450\r100\r50\r\r\r\r"); }
// Choice 5 opens the file manager and a starts the questions: the name, then six numbers; the last
// Enter answers the save question. With VEH.001 taken, the vehicle lands in slot 2, and its last
// total is 4 + 5 = 9.
void addCar(FormsHarness& h) { h.type("5aCar\r1\r2\r3\r4\r5\r99\r\r"); }
// Fuel typed as 12345678 is stored as 1.234568E+07, which reads back as 12345680.
void addBigCar(FormsHarness& h) { h.type("5aBig\r12345678\r2\r3\r4\r5\r99\r\r"); }
// In the file manager, d and then slot 1; the Enter confirms.
void deleteFirst(FormsHarness& h) { h.type("5d1\r"); }

// Blanks the time of each row, so that what remains does not depend on the clock.
std::vector<CsvRecord> historyWithoutTimes() {
    std::vector<CsvRecord> rows = core::readHistory("history.csv");
    for (CsvRecord& row : rows) row[core::kTime].clear();
    return rows;
}

// Puts an empty field in front for the time, so the caller's list starts with the slot number.
CsvRecord row(std::initializer_list<const char*> fields) {
    CsvRecord r{""};
    r.insert(r.end(), fields.begin(), fields.end());
    return r;
}

TEST(HistoryThroughTheForms, EachKindOfSaveWritesItsLine) {
    struct Case {
        Save save;
        CsvRecord line;  // without its time
    };
    const Case cases[] = {
        {{"expenses", expenses},
         row({"1", "Blue van", "expenses", "25", "7", "-9", "", "", "", "", "1259", "63", "780", "4500", "1200", "35200",
              "5700"})},
        {{"mileage", mileage},
         row({"1", "Blue van", "mileage", "", "", "", "150", "100", "35200", "35450", "1234", "56", "789", "4650",
              "1300", "35450", "5950"})},
        {{"added", addCar}, row({"2", "Car", "added", "", "", "", "", "", "", "", "1", "2", "3", "4", "5", "99", "9"})},
        {{"added, its totals as the file reads back", addBigCar},
         row({"2", "Big", "added", "", "", "", "", "", "", "", "12345680", "2", "3", "4", "5", "99", "9"})},
        {{"deleted", deleteFirst},
         row({"1", "Blue van", "deleted", "", "", "", "", "", "", "", "1234", "56", "789", "4500", "1200", "35200",
              "5700"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save.name);
        // A rule written out in full needs no time zone database. POSIX counts the offset
        // westward, so CET-1 is one hour ahead of UTC; summer time starts on the last Sunday of
        // March, so 7 March still has +01:00.
        const testing_support::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        FormsHarness h;
        h.now = testing_support::kPinnedTime;  // 2026-03-07 12:00 UTC, 13:00 in Berlin
        writeFile("VEH.001", kBlueVanLine);
        // VEH.001 has to exist by now: the start makes it the current vehicle, and without it a
        // note would come up and take a key from the script.
        h.startMainMenu();
        c.save.keys(h);
        h.run();
        // A failed history write would be told in the last box; the save must end without that
        // message.
        EXPECT_TRUE(h.boxes().empty() || h.boxes().back().text.find("history") == std::string::npos);

        CsvRecord line = c.line;
        line[core::kTime] = "2026-03-07T13:00:00+01:00";
        // Comparing the whole list also proves that the save wrote one line and not two.
        EXPECT_EQ(core::readHistory("history.csv"), std::vector<CsvRecord>{line});
        EXPECT_FALSE(testing_support::fileExists(".VEH.001.deleting"));  // a deletion leaves nothing set aside
    }
}

TEST(HistoryThroughTheForms, SavesFollowOneAnotherInTheirOrder) {
    FormsHarness h;
    writeFile("VEH.001", kBlueVanLine);
    h.startMainMenu();
    expenses(h);
    // Can follow directly because saving the expenses leads back to the main menu, where the 2 is
    // taken as a choice.
    mileage(h);
    h.run();
    const std::vector<CsvRecord> rows = historyWithoutTimes();
    // Stops the test here if a row is missing, since the rows are indexed below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][core::kEvent], "expenses");
    EXPECT_EQ(rows[1][core::kEvent], "mileage");
    EXPECT_EQ(rows[1][core::kFuel], "1259");  // the totals after both saves
    EXPECT_EQ(rows[1][core::kOdometerStart], "35200");
}

TEST(HistoryThroughTheForms, NoLineWithoutASaveThatChangedTheVehicle) {
    // Esc stands where the saving scripts have their last Enter. Two cases do save but change
    // nothing: expenses with no amount typed, and a reading of 35200, equal to the stored one,
    // which makes 0 miles.
    const Save cases[] = {
        {"expenses cancelled", [](FormsHarness& h) { h.type("125\r").key(toolkit::InputEvent::altChar('e')).type("\x1b"); }},
        {"expenses saved unchanged", [](FormsHarness& h) { h.type("1").key(toolkit::InputEvent::altChar('e')).type("\r"); }},
        {"mileage cancelled", [](FormsHarness& h) { h.type("235450\r100\r\r\r\x1b"); }},
        {"mileage saved without miles", [](FormsHarness& h) { h.type("235200\r\r\r\r"); }},
        {"add cancelled at the save question", [](FormsHarness& h) { h.type("5aCar\r1\r2\r3\r4\r5\r99\r\x1b"); }},
        {"delete cancelled", [](FormsHarness& h) { h.type("5d1\x1b"); }},
        {"delete of an empty slot", [](FormsHarness& h) { h.type("5d3\r"); }},
    };
    for (const Save& save : cases) {
        SCOPED_TRACE(save.name);
        FormsHarness h;
        writeFile("VEH.001", kBlueVanLine);
        h.startMainMenu();
        save.keys(h);
        h.run();
        // readFile gives this text for a file that does not exist, so the history must not even be
        // created empty.
        EXPECT_EQ(readFile("history.csv"), "<missing>");
    }
}

TEST(HistoryThroughTheForms, NoLineForAFailedSave) {
    core::FileOps failing = core::systemFileOps();
    // The comma expression sets errno first and then yields -1, the way the system call reports a
    // failure.
    failing.rename = [](const char*, const char*) { return errno = EIO, -1; };
    for (const Save& save : {Save{"expenses", expenses}, Save{"mileage", mileage}, Save{"added", addCar}}) {
        SCOPED_TRACE(save.name);
        FormsHarness h;
        writeFile("VEH.001", kBlueVanLine);
        h.startMainMenu();
        save.keys(h);
        // Replaced only after the start and before the queued keys run, so the failure meets the
        // save and not the start-up.
        h.files = failing;
        EXPECT_THROW(h.run(), core::DataFileError);
        EXPECT_EQ(readFile("history.csv"), "<missing>");
    }
    FormsHarness h;
    writeFile("VEH.001", kBlueVanLine);
    h.startMainMenu();
    // Run up to the choice of a slot first, so that the file manager has seen VEH.001 before the
    // file disappears; the slot number and the confirmation follow only then.
    h.type("5d").run();
    std::filesystem::remove("VEH.001");  // gone behind the file manager's back
    h.type("1\r");
    EXPECT_THROW(h.run(), core::DataFileError);
    EXPECT_EQ(readFile("history.csv"), "<missing>");
}

TEST(HistoryThroughTheForms, NothingChangesInAClosedYear) {
    const char* refusal = "This is the closed year 2025: its records cannot be changed.";
    // Add and delete stop at the key that should bring the refusal: a at once, delete once slot 1
    // is named.
    const Save cases[] = {
        {"expenses", expenses}, {"mileage", mileage}, {"add", [](FormsHarness& h) { h.type("5a"); }},
        {"delete", [](FormsHarness& h) { h.type("5d1"); }}};
    for (const Save& save : cases) {
        SCOPED_TRACE(save.name);
        FormsHarness h;
        writeFile("VEH.001", kBlueVanLine);
        writeFile("CLOSED", "2025\n");
        h.startMainMenu();
        save.keys(h);
        h.type("\r").run();  // OK on the refusal
        const auto& boxes = h.boxes();
        // Counted instead of comparing the whole list, so other boxes may appear, but the refusal
        // must come exactly once.
        EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [&](const auto& b) { return b.text == refusal; }), 1);
        EXPECT_EQ(readFile("VEH.001"), kBlueVanLine);
        EXPECT_EQ(readFile("history.csv"), "<missing>");
        EXPECT_FALSE(testing_support::fileExists("VEH.002"));
    }
}

// Writes to history.csv fail with ENOSPC; every other file is written.
core::FileOps historyDiskFull() {
    core::FileOps ops = core::systemFileOps();
    // The capture copies the real write before the member is replaced; calling ops.write from
    // inside would lead back into this function.
    ops.write = [real = ops.write](int fd, const void* data, std::size_t size) -> ssize_t {
        char path[4096] = {};
        // A write gets only a descriptor, so the file's name is read from its link under /proc,
        // which ties this to Linux.
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        // readlink adds no terminating zero; the zeroed buffer and the byte held back supply it.
        // Only a file open under the name history.csv itself matches, so a history written under a
        // temporary name would slip past.
        if (::readlink(link.c_str(), path, sizeof path - 1) > 0 && std::string(path).ends_with("/history.csv")) {
            errno = ENOSPC;
            return -1;
        }
        return real(fd, data, size);
    };
    return ops;
}

TEST(HistoryThroughTheForms, AHistoryThatCannotBeWrittenIsToldAndTheSaveStands) {
    struct Case {
        const char* what;
        // Runs after the harness has made its directory and before the start, so the obstacle lies
        // beside the test's own files.
        std::function<void()> breakHistory;
        // Called just before the keys run, so the start-up still works with the harness's own
        // operations.
        std::function<core::FileOps()> ops;
        const char* message;
    };
    const Case cases[] = {
        {"a directory in its place", [] { std::filesystem::create_directory("history.csv"); }, core::systemFileOps,
         "The history could not be written: Path/File access error (history.csv).\rThe save itself is done."},
        {"disk full", [] {}, historyDiskFull,
         "The history could not be written: Disk full (history.csv).\rThe save itself is done."},
    };
    struct Saved {
        Save save;
        const char* file;
        const char* content;  // afterwards
        FormId form;          // active afterwards
        // What the file set aside by a deletion holds afterwards: a deletion
        // without its line keeps it for the next start to write the line.
        std::string setAside = "<missing>";
    };
    // The totals are those of a save that went through, for example 1234 + 25 = 1259, although its
    // history line failed.
    const Saved saves[] = {
        {{"expenses", expenses}, "VEH.001", "\"Blue van\",1259,63,780,4500,1200,35200,5700\r\n", FormId::MainMenu},
        {{"mileage", mileage}, "VEH.001", "\"Blue van\",1234,56,789,4650,1300,35450,5950\r\n", FormId::MainMenu},
        {{"added", addCar}, "VEH.002", "\"Car\",1,2,3,4,5,99,9\r\n", FormId::FileManager},
        {{"deleted", deleteFirst}, "VEH.001", "<missing>", FormId::FileManager, kBlueVanLine},
    };
    for (const Case& c : cases) {
        for (const Saved& saved : saves) {
            SCOPED_TRACE(std::string(c.what) + ", " + saved.save.name);
            FormsHarness h;
            writeFile("VEH.001", kBlueVanLine);
            c.breakHistory();
            h.startMainMenu();
            saved.save.keys(h);
            // Queued behind the save's own keys, because the message comes up after the save is
            // done.
            h.type("\r");  // OK on the history message
            h.files = c.ops();
            h.run();
            ASSERT_FALSE(h.boxes().empty());
            EXPECT_EQ(h.boxes().back(), okBox(c.message));
            EXPECT_EQ(readFile(saved.file), saved.content);
            EXPECT_EQ(readFile(".VEH.001.deleting"), saved.setAside);
            // No key is left over, so the last Enter did answer the message and no expected
            // question was skipped.
            EXPECT_TRUE(h.source.empty());
            EXPECT_EQ(h.tk.activeForm()->id(), saved.form);
        }
    }
}

}  // namespace
