// A vehicle deleted in the file manager takes its reminders with it, and
// the completions' record shows their deletion; one without reminders
// writes no reminder file; a reminder file pxm cannot read is told and the
// vehicle is deleted all the same.
#include <gtest/gtest.h>

#include "core/reminders/reminder_book.h"
#include "core/reminders/services_file.h"
#include "core/vehicles/datafile.h"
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

}  // namespace
