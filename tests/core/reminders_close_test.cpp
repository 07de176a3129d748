// A year closed with reminders: reminders.csv and services.csv go into the
// archive as they are, and stay in place for the new year, the record
// going on; a projection just after the close reads back into the closed
// year's history.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "core/history/close_year.h"
#include "core/history/history.h"
#include "core/reminders/projection.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/services_verify.h"
#include "core/vehicles/data_file.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

using core::CalendarDate;
using core::HistoryEvent;
using core::VehicleRecord;
using testing_support::readFile;

constexpr std::time_t kNow = 1767614400;       // 2026-01-05 12:00 UTC
constexpr std::time_t kNovember = 1761998400;  // 2025-11-01 12:00 UTC
constexpr std::time_t kDay = 86400;
constexpr core::CalendarDate kToday{2026, 3, 15};

class ClosedWithReminders : public ::testing::Test {
protected:
    testing_support::ScopedTimeZone zone{"UTC0"};
    testing_support::ScopedTempDir dir;
    VehicleRecord van{"Blue van", 0, 0, 0, 0, 0, 30000, 0};

    void mileage(int odometer, std::time_t when) {
        const VehicleRecord before = van;
        van.odometer = odometer;
        core::writeRecord("VEH.001", van);
        core::appendHistory("history.csv", *core::changeRow(HistoryEvent::Mileage, "VEH.001", before, van, when));
    }

    void SetUp() override {
        core::writeRecord("VEH.001", van);
        core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, "VEH.001", van, kNovember - 30 * kDay));
        mileage(30000 + 1, kNovember);
        mileage(32000, kNovember + 49 * kDay);  // 2025-12-20
        core::Reminder oil;
        oil.slot = 1, oil.title = "Oil change", oil.dueOdometer = 35000, oil.everyMiles = 5000;
        core::addReminder("", oil);
        core::completeReminder("", 1, {{2025, 12, 20}, 32000, "Smith's"}, "Blue van", kToday, kNovember + 49 * kDay);
    }

    bool close() {
        std::ostringstream out, err;
        const bool done = core::closeYear(".", 2025, {2026, 1, 5}, kNow, out, err);
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(out.str(), "Closed 2025 into 2025: 1 vehicle, 4 history lines; the new year starts with the odometers "
                             "carried; the reminders and their completions archived, and carried on as they are.\n");
        return done;
    }
};

TEST_F(ClosedWithReminders, ArchivedAsTheyAreAndCarriedOn) {
    const std::string reminders = readFile("reminders.csv");
    const std::string services = readFile("services.csv");
    ASSERT_TRUE(close());
    EXPECT_EQ(readFile("reminders.csv"), reminders);
    EXPECT_EQ(readFile("services.csv"), services);
    EXPECT_EQ(readFile("2025/reminders.csv"), reminders);
    EXPECT_EQ(readFile("2025/services.csv"), services);
    for (const char* name : {"2025/reminders.csv", "2025/services.csv"}) {
        struct stat info {};
        ASSERT_EQ(::stat(name, &info), 0) << name;
        EXPECT_EQ(info.st_mode & 07777, 0444u) << name;
    }
    EXPECT_NE(readFile("2025/SHA256SUMS").find("  services.csv\n"), std::string::npos);
    EXPECT_EQ(std::system("cd 2025 && sha256sum --quiet -c SHA256SUMS"), 0);
    // Both years' records check out, and the live one goes on from its chain.
    std::ostringstream out;
    EXPECT_TRUE(core::printServicesCheck("2025", out)) << out.str();
    core::completeReminder("", 1, {{2026, 1, 5}, 32100, ""}, "Blue van", kToday, kNow);
    EXPECT_TRUE(core::printServicesCheck("", out)) << out.str();
    EXPECT_EQ(out.str(), "services: 1 line, chain intact; reminders.csv agrees\n"
                         "services: 2 lines, chain intact; reminders.csv agrees\n");
}

TEST_F(ClosedWithReminders, TheProjectionReadsBackIntoTheClosedYear) {
    ASSERT_TRUE(close());
    mileage(33000, kNow + 10 * kDay);  // 2026-01-15
    // From 2025-11-01 (30001) to 2026-01-15 (33000): 75 days; the new
    // year's lines alone would give 1000 miles in 10 days.
    const auto rates = core::recentMilesPerDay("history.csv", {2026, 1, 20});
    ASSERT_TRUE(rates[1]);
    EXPECT_DOUBLE_EQ(*rates[1], 2999.0 / 75);
    // Once the new year covers the 90 days, the closed year is not read.
    mileage(33500, kNow + 40 * kDay);   // 2026-02-14
    mileage(34000, kNow + 120 * kDay);  // 2026-05-05
    const auto later = core::recentMilesPerDay("history.csv", {2026, 5, 5});
    ASSERT_TRUE(later[1]);
    EXPECT_DOUBLE_EQ(*later[1], 500.0 / 80);
}

}  // namespace
