// The reminders as a person reads them: the miles per day that project an
// odometer's date, from the end of the history; the --due lines; the
// main menu's notice line fitted to its width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/reminders/dates.h"
#include "core/reminders/due_list.h"
#include "core/reminders/due_text.h"
#include "core/reminders/projection.h"
#include "core/reminders/reminder_book.h"
#include "core/vehicles/data_file.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

using core::CalendarDate;
using core::Reminder;
using core::VehicleRecord;

// The one fixed today of these tests: days in the history count back from it, and rates and due
// lines are worked out as of it.
constexpr CalendarDate kToday{2026, 3, 15};

// Noon, `daysAgo` days before kToday (UTC).
std::time_t daysAgo(int days) {
    // Works as a UTC time because the day number counts from 1970-01-01. Noon keeps each line well
    // away from a day's edge, so the date read back is the one meant.
    return static_cast<std::time_t>((core::dayNumber(kToday) - days) * 86400 + 12 * 3600);
}

// Each test gets an empty scratch folder, where relative names such as history.csv land, and a
// fixed UTC zone, so that dates do not depend on the machine.
class Projection : public ::testing::Test {
protected:
    testing_support::ScopedTempDir dir;
    testing_support::ScopedTimeZone zone{"UTC0"};
    // Indexed by slot number, so index 0 stays unused. The state lasts from call to call: each
    // mileage line is the change from what the slot held before.
    VehicleRecord vehicles[6];

    // Carried from one batched line to the next, and used only when mileage() is given a text;
    // appended lines do not touch it.
    std::string chain;
    // A mileage line, appended, or added to `text` to be written at once.
    void mileage(int slot, int odometer, int ago, std::string* text = nullptr) {
        VehicleRecord& v = vehicles[slot];
        // Copied before the odometer is set, as the row is made from the difference between the
        // two records.
        const VehicleRecord before = v;
        v.odometer = odometer;
        // Dereferenced unchecked, so each call must really change the odometer the slot holds.
        const core::CsvRecord row =
            *core::changeRow(core::HistoryEvent::Mileage, core::slotFileName(slot), before, v, daysAgo(ago));
        if (text) *text += core::chainedLine(chain, row);
        else core::appendHistory("history.csv", row);
    }
    void event(core::HistoryEvent e, int slot, int odometer, int ago) {
        // The row is made from the whole record, not from a difference, so an event may repeat the
        // slot's odometer.
        vehicles[slot].odometer = odometer;
        core::appendHistory("history.csv", core::vehicleRow(e, core::slotFileName(slot), vehicles[slot], daysAgo(ago)));
    }
    // Reads the file afresh on each call, so it sees the lines appended since the last one.
    std::optional<double> rate(int slot) { return core::recentMilesPerDay("history.csv", kToday)[slot]; }
};

TEST_F(Projection, MilesPerDayOfTheLastNinetyDays) {
    EXPECT_EQ(rate(1), std::nullopt);  // no history at all
    event(core::HistoryEvent::Added, 1, 10000, 400);
    mileage(1, 20000, 200);  // before the 90 days: not counted
    mileage(1, 30000, 80);
    mileage(1, 31000, 40);
    mileage(1, 32100, 10);
    mileage(1, 99999, -3);  // after today (a pinned clock): not counted
    // From 30000 miles 80 days ago to 32100 miles 10 days ago: 2100 miles in 70 days, 30 a day.
    EXPECT_DOUBLE_EQ(*rate(1), 2100.0 / 70);
    // One line in the 90 days, or none: no recent history.
    event(core::HistoryEvent::Added, 2, 5000, 300);
    mileage(2, 6000, 30);
    event(core::HistoryEvent::Added, 3, 5000, 300);
    // Two lines, the odometer unchanged, or on the same day.
    event(core::HistoryEvent::Added, 4, 5000, 60);
    // Same odometer as 40 days earlier: no miles to project from, so no rate rather than a rate of
    // 0.
    event(core::HistoryEvent::Expenses, 4, 5000, 20);
    event(core::HistoryEvent::Added, 5, 8000, 5);
    // Zero days lie between the two lines, so there is nothing to divide by.
    mileage(5, 8100, 5);
    for (int slot : {2, 3, 4, 5}) EXPECT_EQ(rate(slot), std::nullopt) << slot;
}

TEST_F(Projection, AVehicleAddedAnewStartsTheCountAgain) {
    event(core::HistoryEvent::Added, 2, 50000, 85);
    mileage(2, 53000, 50);
    event(core::HistoryEvent::Deleted, 2, 53000, 40);
    // The odometer falls from 53000 to 1000 here; counted across the deletion, the miles would
    // come out negative. Only the 600 miles from day 30 to day 10 count.
    event(core::HistoryEvent::Added, 2, 1000, 30);
    mileage(2, 1600, 10);
    EXPECT_DOUBLE_EQ(*rate(2), 600.0 / 20);
}

// The 90 days reach further back than the first stretch read from the end.
TEST_F(Projection, ReadsBackAsFarAsTheDaysReach) {
    // The file is written in one go here, not through appendHistory, so the text has to bring its
    // own header.
    std::string text = core::csvLine(core::chainedHistoryHeader());
    for (int i = 0; i < 400; ++i) mileage(1, 1000 + i, 500 - i / 10, &text);  // old lines first
    int odometer = 20000;
    // Twenty lines a day for 90 days, each one mile on: 1800 lines, from 20001 to 21800.
    for (int ago = 89; ago >= 0; --ago)
        for (int save = 0; save < 20; ++save) mileage(1, odometer += 1, ago, &text);
    // Guards the point of the test: a short file could be read whole in one stretch and prove
    // nothing about reading further back.
    ASSERT_GT(text.size(), 4u * 65536);
    testing_support::writeFile("history.csv", text);
    // The first line in reach holds 20001, as the odometer is raised before it is saved: 1799
    // miles over 89 days.
    EXPECT_DOUBLE_EQ(*rate(1), (odometer - 20001.0) / 89);
}

Reminder reminder(int slot, const char* title) {
    Reminder r;
    r.slot = slot;
    r.title = title;
    return r;
}

TEST_F(Projection, TheDueLinesSayWhatEachWaitsFor) {
    // Slot 1 has an odometer, slot 2 has 0, which reads as not recorded, and slot 3 has no file at
    // all.
    core::writeRecord("VEH.001", {"Blue van", 0, 0, 0, 0, 0, 35000, 0});
    core::writeRecord("VEH.002", {"Caf\x82 car", 0, 0, 0, 0, 0, 0, 0});  // é in code page 437
    event(core::HistoryEvent::Added, 1, 32000, 80);
    mileage(1, 35000, 0);  // 3000 miles in 80 days: 37.5 a day
    struct Case {
        Reminder r;
        const char* line;
    };
    auto at = [](Reminder r, std::optional<CalendarDate> date, std::optional<int32_t> odometer) {
        r.dueDate = date;
        r.dueOdometer = odometer;
        return r;
    };
    // Due on 10 January and monthly: 10 February and 10 March have passed too by 15 March, hence 2
    // intervals missed.
    Reminder monthly = at(reminder(1, "Wash"), CalendarDate{2026, 1, 10}, std::nullopt);
    monthly.everyMonths = 1;
    // Nothing left to wait for, only a last completion: that makes it done rather than unknown.
    Reminder done = at(reminder(1, "Tow bar"), std::nullopt, std::nullopt);
    done.last = core::Completion{{2025, 12, 1}, 30000, ""};
    // The projected dates follow from 37.5 miles a day: 300 miles take 8 days, to 23 March; 25000
    // miles take 666.7, rounded up to 667 days, to 11 January 2028.
    const Case cases[] = {
        {at(reminder(1, "Oil change"), std::nullopt, 35300),
         "N: Oil change (Blue van) soon: at 35300 miles, in about 300 miles, around 23 March"},
        {at(reminder(1, "Tyres"), std::nullopt, 34800), "N: Tyres (Blue van) due: at 34800 miles, 200 over"},
        {monthly, "N: Wash (Blue van) due: since 10 January; 2 intervals missed"},
        {at(reminder(1, "Insurance"), CalendarDate{2026, 3, 16}, std::nullopt),
         "N: Insurance (Blue van) soon: tomorrow, 16 March"},
        {at(reminder(1, "MOT"), CalendarDate{2027, 4, 1}, 60000),
         "N: MOT (Blue van) ok: on 1 April 2027, in 382 days; at 60000 miles, in about 25000 miles, around 11 "
         "January 2028"},
        {at(reminder(2, "Brakes"), std::nullopt, 9000), "N: Brakes (Caf\u00e9 car) unknown: at 9000 miles, odometer not recorded"},
        {at(reminder(3, "Tax"), kToday, std::nullopt), "N: Tax (slot 3, no vehicle) due: today"},
        {done, "N: Tow bar (Blue van) done: on 1 December 2025, at 30000 miles"},
    };
    for (const Case& c : cases) {
        const std::vector<core::DueEntry> entries = core::dueEntries("", {c.r}, kToday);
        std::string line = core::dueLine(entries.at(0), kToday);
        // The line opens with the reminder's number, which these reminders were never given by a
        // book; its one digit is masked.
        line.replace(0, 1, "N");
        EXPECT_EQ(line, c.line);
    }
}

TEST(DueNotice, FittedToItsWidth) {
    auto entry = [](const char* title, const char* vehicle, core::ReminderState state) {
        core::DueEntry e;
        e.reminder.title = title;
        e.vehicle = vehicle;
        e.hasVehicle = true;
        e.status.state = state;
        return e;
    };
    using S = core::ReminderState;
    // The third entry is ok, so it must be neither counted nor named.
    const std::vector<core::DueEntry> two = {entry("Oil change", "Blue van", S::Due),
                                             entry("Insurance", "Red car", S::Due), entry("Wash", "Red car", S::Ok)};
    struct Case {
        std::vector<core::DueEntry> entries;
        std::size_t width;
        std::string notice;
    };
    // At 50 columns the second reminder gives way to an ellipsis, making 49; at 40 the first is
    // cut inside its vehicle's name to fill exactly 40. The notice is in code page 437, one byte a
    // column, where the euro sign has no place and becomes a question mark.
    const Case cases[] = {
        {two, 80, "2 reminders due: Oil change (Blue van), Insurance (Red car)  Alt+R"},
        {two, 50, "2 reminders due: Oil change (Blue van) ...  Alt+R"},
        {two, 40, "2 reminders due: Oil change (B...  Alt+R"},
        {{entry("Tyres", "Blue van", S::Soon)}, 80, "1 reminder due soon: Tyres (Blue van)  Alt+R"},
        {{entry("Tyres", "Blue van", S::Soon), two[0]}, 80,
         "2 reminders due or soon: Tyres (Blue van), Oil change (Blue van)  Alt+R"},
        {{entry("Caf\u00e9 \u20ac", "Van", S::Due)}, 80, "1 reminder due: Caf\x82 ? (Van)  Alt+R"},
        {{entry("Wash", "Red car", S::Ok), entry("Brakes", "Red car", S::Unknown)}, 80, ""},
    };
    for (const Case& c : cases) {
        const std::string notice = core::dueNotice(c.entries, c.width);
        EXPECT_EQ(notice, c.notice);
        EXPECT_LE(notice.size(), c.width);
    }
    // Titles of every length fit 80 columns.
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::string title(length, 'x');
        const std::string notice = core::dueNotice(
            {entry(title.c_str(), "Fifteen letters", S::Due), entry(title.c_str(), "Fifteen letters", S::Soon)}, 80);
        EXPECT_LE(notice.size(), 80u) << length;
        // The key hint must survive every cut, so the text before it gives way.
        EXPECT_TRUE(notice.ends_with("  Alt+R")) << length;
    }
}

}  // namespace
