// A vehicle deleted in the file manager takes its reminders with it, and
// the completions' record shows their deletion; one without reminders
// writes no reminder file; a reminder file pxm cannot read is told and the
// vehicle is deleted all the same.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "core/reminders/leftover_reminders.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/services_file.h"
#include "core/vehicles/data_dir_lock.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"
#include "support/forms_harness.h"
#include "support/sample_data.h"
#include "support/time_zone.h"

namespace {

using toolkit::FormId;

using testing_support::BoxSeen;
using testing_support::fileExists;
using testing_support::FormsHarness;
using testing_support::readFile;
using testing_support::writeFile;

const core::VehicleRecord kRedCar{"Red car", 10, 20, 30, 40, 50, 1000, 90};

core::Reminder reminder(int slot, const char* title) {
    core::Reminder r;
    r.slot = slot;
    r.title = title;
    r.dueDate = core::CalendarDate{2026, 6, 1};
    return r;
}

// The file manager over slot 1 Blue van and slot 3 Red car, Blue van current.
void openFileManager(FormsHarness& h) {
    writeFile("VEH.001", core::recordLine(testing_support::kBlueVan));
    writeFile("VEH.003", core::recordLine(kRedCar));
    h.state.dataFile = "VEH.001";
    core::readRecord("VEH.001", h.state.vehicle);
    h.startMainMenu();
    h.type("5").run();
    ASSERT_TRUE(h.tk.isVisible(FormId::FileManager));
}

const BoxSeen kDeleteQuestion{"Selected File will be deleted...", "Delete", true};

TEST(DeletedVehicle, TakesItsRemindersAndTheRecordShowsIt) {
    FormsHarness h;
    testing_support::ScopedTimeZone zone{"UTC0"};
    core::addReminder("", reminder(3, "Oil change"));
    core::addReminder("", reminder(1, "Insurance"));
    core::addReminder("", reminder(3, "Tyres"));
    openFileManager(h);
    h.type("d3\r").run();
    EXPECT_EQ(h.boxes(), std::vector<BoxSeen>{kDeleteQuestion});
    EXPECT_FALSE(fileExists("VEH.003"));
    const std::vector<core::Reminder> left = core::readReminderBook("");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].title, "Insurance");
    const std::string header = "time,number,slot,vehicle,title,event,date,odometer,note,chain\r\n";
    const std::vector<core::ServiceLine> lines = core::readServiceLines("services.csv");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(readFile("services.csv").substr(0, header.size()), header);
    EXPECT_EQ(lines[1].fields, (core::CsvRecord{"2026-03-07T12:00:00+00:00", "1", "3", "Red car", "Oil change",
                                                "deleted", "2026-03-07", "", ""}));
    EXPECT_EQ(lines[2].fields[core::kServiceTitle], "Tyres");
}

TEST(DeletedVehicle, WithoutRemindersWritesNoReminderFile) {
    FormsHarness h;
    openFileManager(h);
    h.type("d3\r").run();
    EXPECT_FALSE(fileExists("VEH.003"));
    EXPECT_FALSE(fileExists("reminders.csv"));
    EXPECT_FALSE(fileExists("services.csv"));
}

TEST(DeletedVehicle, AReminderFileItCannotReadIsToldAndLeftAsItIs) {
    FormsHarness h;
    core::addReminder("", reminder(3, "Oil change"));
    const std::string bad = readFile("reminders.csv") + "2,3,Tyres,service,2026-13-01,,first,,,completion,,30,500,,,,\r\n";
    writeFile("reminders.csv", bad);
    openFileManager(h);
    h.type("d3\r");
    h.type("\r").run();
    EXPECT_FALSE(fileExists("VEH.003"));
    EXPECT_EQ(h.boxes(), (std::vector<BoxSeen>{
                             kDeleteQuestion,
                             testing_support::okBox("The vehicle's reminders could not be deleted:\rreminders.csv: "
                                                    "line 3, field due_date: '2026-13-01' (no month 13).\rThe vehicle "
                                                    "itself is deleted.")}));
    EXPECT_EQ(readFile("reminders.csv"), bad);
    EXPECT_FALSE(fileExists("services.csv"));
}

// What a kill between the two steps leaves: slot 3's file gone, its
// reminders still there. The next start deletes them, the deletion in the
// record, and a vehicle added to the slot then inherits none.
struct Killed {};

// The new vehicle's answers in the file manager's Add, then Save.
constexpr const char* kGreenVan = "aGreen van\r0\r0\r0\r0\r0\r100\r\r";

std::vector<std::string> titlesOfSlot(int slot) {
    std::vector<std::string> titles;
    for (const core::Reminder& r : core::readReminderBook(""))
        if (r.slot == slot) titles.push_back(r.title);
    return titles;
}

TEST(DeletedVehicle, AKillBeforeItsRemindersGoLeavesNoneForTheNextVehicleOfTheSlot) {
    testing_support::ScopedTimeZone zone{"UTC0"};
    FormsHarness h;
    writeFile("VEH.002", core::recordLine(kRedCar));  // slot 3 becomes the first empty one
    core::addReminder("", reminder(3, "Oil change"));
    core::addReminder("", reminder(1, "Insurance"));
    core::addReminder("", reminder(3, "Tyres"));
    // Killed as the reminders' deletion is about to be recorded.
    h.files.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
        if (std::string_view(static_cast<const char*>(data), size).find("Oil change") != std::string_view::npos)
            throw Killed{};
        return ::write(fd, data, size);
    };
    openFileManager(h);
    h.type("d3\r");
    EXPECT_THROW(h.run(), Killed);
    EXPECT_FALSE(fileExists("VEH.003"));
    EXPECT_EQ(titlesOfSlot(3), (std::vector<std::string>{"Oil change", "Tyres"}));

    // The next start, under the lock.
    h.files = core::systemFileOps();
    // The next start, under the lock, does what the program's start does.
    {
        const core::DataDirLock lock(".");
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(core::leftoverSlots(""), std::vector<int>{3});
        EXPECT_EQ(core::deleteLeftoverRemindersOf("", 3, {2026, 3, 8}, h.now + 86400), 2u);
    }
    EXPECT_TRUE(titlesOfSlot(3).empty());
    EXPECT_EQ(titlesOfSlot(1), std::vector<std::string>{"Insurance"});
    const std::vector<core::ServiceLine> lines = core::readServiceLines("services.csv");
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(lines[i].fields[core::kServiceVehicle], "Red car");  // as the history last named it
        EXPECT_EQ(lines[i].fields[core::kServiceEvent], "deleted");
    }

    // The program started afresh over the same files.
    for (FormId form : h.tk.zOrder()) h.tk.unload(form);
    h.state = {};
    h.state.dataFile = "VEH.001";
    core::readRecord("VEH.001", h.state.vehicle);
    h.startMainMenu();
    h.type("5").type(kGreenVan).run();
    EXPECT_TRUE(fileExists("VEH.003"));
    EXPECT_TRUE(titlesOfSlot(3).empty());
}

// The deletion failed in the same run: the next vehicle added to the slot
// takes none of the reminders left there.
TEST(DeletedVehicle, RemindersLeftByAFailedDeletionGoBeforeAVehicleIsAdded) {
    testing_support::ScopedTimeZone zone{"UTC0"};
    FormsHarness h;
    writeFile("VEH.002", core::recordLine(kRedCar));
    core::addReminder("", reminder(3, "Oil change"));
    h.files.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
        if (std::string_view(static_cast<const char*>(data), size).find("Oil change") != std::string_view::npos)
            return errno = ENOSPC, -1;
        return ::write(fd, data, size);
    };
    openFileManager(h);
    h.type("d3\r\r").run();
    ASSERT_EQ(h.boxes().size(), 2u);
    EXPECT_EQ(titlesOfSlot(3), std::vector<std::string>{"Oil change"});
    h.files = core::systemFileOps();
    h.type(kGreenVan).run();
    EXPECT_TRUE(fileExists("VEH.003"));
    EXPECT_TRUE(titlesOfSlot(3).empty());
    const std::vector<core::ServiceLine> lines = core::readServiceLines("services.csv");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].fields[core::kServiceEvent], "deleted");
}

}  // namespace
