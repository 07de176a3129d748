// The Reminders window through scripted keys and clicks: the current
// vehicle's reminders by urgency, Add, Change, Delete (asked first) and
// Done (re-armed; a reading below the last completion's refused), what
// reminders.csv and services.csv hold after each; the main menu's line of
// what is due, as the pinned day and the odometer bring it and take it
// away.
#include <gtest/gtest.h>

#include "core/history/history.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/services_file.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"
#include "support/forms_harness.h"
#include "support/sample_data.h"
#include "support/time_zone.h"
#include "toolkit/canvas.h"

namespace {

using toolkit::FormId;
using toolkit::InputEvent;

using testing_support::BoxSeen;
using testing_support::kBlueVan;
using testing_support::okBox;
using testing_support::readFile;
using testing_support::writeFile;

// These tests share one fixture that is both the gtest fixture and the forms harness, so a test
// queues keys and clicks on itself, runs them and reads the drawn screen back as text. Reminders
// are mostly put straight into the book through the core functions before a window opens; the
// windows then change them, and the tests compare the list, the boxes and the two CSV files. The
// day and time zone are pinned, because states, day counts and recorded times all depend on them.
// Red car exists to show what other vehicles add to the window and the menu.
const core::VehicleRecord kRedCar{"Red car", 10, 20, 30, 40, 50, 1000, 90};
constexpr core::CalendarDate kToday{2026, 3, 7};
// In seconds, to step back from the pinned time.
constexpr std::time_t kDay = 24 * 60 * 60;

// The list's text rows on the screen, and the desktop row below the main menu.
constexpr int kFirstListRow = 5, kListRows = 10, kListColumn = 2, kListWidth = 75;
// This must match where the notice is drawn; the line is read from the screen by its row, not from
// a control.
constexpr int kDesktopLineRow = 21;

// With months left at 0 the reminder does not recur, so completing it leaves it done instead of
// giving it a new date.
core::Reminder byDate(int slot, const char* title, core::CalendarDate due, int months = 0) {
    core::Reminder r;
    r.slot = slot;
    r.title = title;
    r.dueDate = due;
    r.everyMonths = months;
    return r;
}

// The same by odometer: due is an absolute reading, every the distance to the next one.
core::Reminder byMiles(int slot, const char* title, int32_t due, int32_t every = 0) {
    core::Reminder r;
    r.slot = slot;
    r.title = title;
    r.dueOdometer = due;
    r.everyMiles = every;
    return r;
}

// For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
// text is erased. The result is then empty, which is what listed() tests for.
std::string rightTrimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

// Blue van (slot 1, odometer 35200) current, Red car in slot 3, the day
// pinned to 7 March 2026, UTC.
struct Reminders : ::testing::Test, testing_support::FormsHarness {
    // As a member it is set up before the constructor's body runs and lasts for the whole test. It
    // makes the times in services.csv come out with +00:00.
    testing_support::ScopedTimeZone zone{"UTC0"};

    // Slot 2 is left without a file. The record and its stamp come from the same read, so they
    // belong together in the state.
    Reminders() {
        writeFile("VEH.001", testing_support::kBlueVanLine);
        writeFile("VEH.003", core::recordLine(kRedCar));
        state.dataFile = "VEH.001";
        state.dataFileStamp = core::readRecord("VEH.001", state.vehicle);
        // "Today" is pinned apart from the harness's clock; tests move this day alone to bring
        // reminders due.
        env.pinnedDay = kToday;
    }

    // The main menu, then Alt+R.
    void open() {
        startMainMenu();
        key(InputEvent::altChar('r')).run();
        ASSERT_TRUE(tk.isVisible(FormId::Reminders));
    }
    // Blank rows are left out, so an index into the result equals the screen row only while no
    // blank row comes before it. A reminder takes two rows, its title and what it waits for.
    std::vector<std::string> listed() {
        tk.render();
        std::vector<std::string> rows;
        for (int r = kFirstListRow; r < kFirstListRow + kListRows; ++r) {
            const std::string text = rightTrimmed(row(r).substr(kListColumn, kListWidth));
            if (!text.empty()) rows.push_back(text);
        }
        return rows;
    }
    // The list rows shown picked out, from 0.
    std::vector<int> chosenRows() {
        // A row counts as chosen by the background of its first list cell. As a reminder covers
        // two rows, the first one chosen gives {0, 1} and the second {2, 3}.
        tk.render();
        std::vector<int> rows;
        for (int r = 0; r < kListRows; ++r)
            if (screen.at(kFirstListRow + r, kListColumn).bg == toolkit::kHighlightBack) rows.push_back(r);
        return rows;
    }
    std::string desktopLine() {
        tk.render();
        return row(kDesktopLineRow);
    }
    // Every cell of the screen as drawn now.
    std::vector<toolkit::Cell> cells() {
        // Whole cells are compared, so a change of colour shows as well as a change of text.
        tk.render();
        std::vector<toolkit::Cell> all;
        for (int r = 0; r < toolkit::kRows; ++r)
            for (int c = 0; c < toolkit::kCols; ++c) all.push_back(screen.at(r, c));
        return all;
    }
    // Joined into one string, so that a single comparison taken before and after shows that a
    // refusal touched neither file.
    std::string bothFiles() { return readFile("reminders.csv") + "|" + readFile("services.csv"); }
};

// A history of Blue van's last 80 days: 800 miles, 10 a day.
void driveTenMilesADay() {
    // Only the odometer differs from Blue van: 35200 - 34400 = 800 miles over 80 days. This gives
    // the list a rate from which to estimate a date for a reading.
    core::VehicleRecord before = kBlueVan;
    before.odometer = 34400;
    core::appendHistory("history.csv",
                        core::vehicleRow(core::HistoryEvent::Added, "VEH.001", before, testing_support::kPinnedTime - 80 * kDay));
    core::appendHistory("history.csv", *core::changeRow(core::HistoryEvent::Mileage, "VEH.001", before, kBlueVan,
                                                        testing_support::kPinnedTime));
}

TEST_F(Reminders, ListsTheCurrentVehiclesRemindersMostUrgentFirst) {
    driveTenMilesADay();
    // Numbers follow the order of adding, across vehicles: Inspection is 1 and Registration 5,
    // with Red car's Tax taking 4.
    core::addReminder("", byDate(1, "Inspection", {2026, 9, 1}));
    core::addReminder("", byMiles(1, "Oil change", 35400, 5000));
    core::addReminder("", byDate(1, "Wash", {2025, 12, 15}, 1));
    core::addReminder("", byDate(3, "Tax", {2026, 3, 20}));
    core::addReminder("", byDate(1, "Registration", {2026, 1, 10}));
    // The first 5 is the reminder's number. Registration does not recur, so it stays listed as
    // done, with the completion's day and reading in place of the due date.
    core::completeReminder("", 5, {{2026, 1, 12}, 34900, "renewed"}, "Blue van", kToday, now);
    open();
    // Wash was due on 15 December and monthly since, so 15 January and 15 February are the 2
    // missed intervals. Oil change is 35400 - 35200 = 200 miles away, inside the default margin of
    // 500; at 10 miles a day that is 20 days, 27 March. Inspection, 178 days off, is outside its
    // 30 days.
    EXPECT_EQ(listed(), (std::vector<std::string>{
                            "   3  due     Wash",
                            "              since 15 December 2025; 2 intervals missed",
                            "   2  soon    Oil change",
                            "              at 35400 miles, in about 200 miles, around 27 March",
                            "   1  ok      Inspection",
                            "              on 1 September, in 178 days",
                            "   5  done    Registration",
                            "              on 12 January, at 34900 miles",
                        }));
    EXPECT_EQ(chosenRows(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(shows("Current Vehicle: Blue van"));
    EXPECT_TRUE(shows(" No.  State   Title, and what it waits for"));
    // Tax belongs to slot 3 and is 13 days away, within its 30 days, so it is counted here but not
    // listed.
    EXPECT_TRUE(shows("Other vehicles: 1 due or soon (Red car)"));
    EXPECT_EQ(focusedControl(), "list");
}

// The menu bar's titles keep their places; Reminders comes after them and
// opens the window from a click as from Alt+R.
TEST_F(Reminders, TheMenuBarOpensTheWindow) {
    startMainMenu();
    tk.render();
    // Fixed positions guard the older titles against moving; Reminders need only lie to the right
    // of Exit.
    EXPECT_EQ(find("Info"), std::make_pair(4, 16));
    EXPECT_EQ(find("About"), std::make_pair(4, 22));
    EXPECT_EQ(find("Exit"), std::make_pair(4, 29));
    const auto [row, col] = find("Reminders");
    EXPECT_EQ(row, 4);
    EXPECT_GT(col, 29);
    click(row, col).run();
    EXPECT_TRUE(tk.isVisible(FormId::Reminders));
    EXPECT_EQ(tk.activeForm()->id(), FormId::Reminders);
}

TEST_F(Reminders, AVehicleWithoutRemindersSaysHowToAddOne) {
    // The date is more than 30 days off, so Red car has nothing due or soon and the line about
    // other vehicles must be missing.
    core::addReminder("", byDate(3, "Tax", {2026, 9, 20}));
    open();
    // The hint fills a list row but is no reminder, so nothing is picked out and the three keys
    // below have nothing to work on.
    EXPECT_EQ(listed(), std::vector<std::string>{"This vehicle has no reminders yet: Add sets one up."});
    EXPECT_TRUE(chosenRows().empty());
    EXPECT_FALSE(shows("Other vehicles"));
    for (char key : {'c', 'l', 'd'}) {
        source.boxes.clear();
        // The loop variable hides the harness's key(), hence this->. The Enter closes the message,
        // so the next key reaches the window again.
        this->key(InputEvent::altChar(static_cast<uint8_t>(key))).type("\r").run();
        EXPECT_EQ(boxes(), std::vector<BoxSeen>{okBox("There is no reminder to choose: Add sets one up.")}) << key;
    }
}

TEST_F(Reminders, AddStoresEveryFieldAndListsItChosen) {
    core::addReminder("", byDate(1, "Inspection", {2026, 9, 1}));
    open();
    key(InputEvent::altChar('a')).run();
    ASSERT_TRUE(tk.isVisible(FormId::ReminderEntry));
    EXPECT_TRUE(shows("Blue van, odometer 35200 miles"));
    // The margins are prefilled, which is why tests that type another margin first erase it with
    // backspaces.
    EXPECT_EQ(text(FormId::ReminderEntry, "warnDaysBox"), "30");
    EXPECT_EQ(text(FormId::ReminderEntry, "warnMilesBox"), "500");
    // Title, kind twice on (insurance), date, reading, trigger on (later),
    // every 12 months and 10000 miles, fixed, margins 14 days and 300 miles.
    type("Brakes\t  \t2026-03-31\t36000\t \t12\t10000\t \t\b\b14\t\b\b\b300\r").run();
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(tk.isLoaded(FormId::ReminderEntry));
    // With a fixed schedule the first due date is also stored as the anchor, 2026-03-31.
    // Inspection, on the completion schedule, leaves that field empty.
    EXPECT_EQ(readFile("reminders.csv"),
              "number,slot,title,kind,due_date,due_odometer,trigger,every_months,every_miles,schedule,anchor_date,"
              "warn_days,warn_miles,last_date,last_odometer,last_note,last_chain\r\n"
              "1,1,Inspection,service,2026-09-01,,first,,,completion,,30,500,,,,\r\n"
              "2,1,Brakes,insurance,2026-03-31,36000,later,12,10000,fixed,2026-03-31,14,300,,,,\r\n");
    const std::vector<std::string> rows = listed();
    // Brakes is 24 days and 36000 - 35200 = 800 miles away, outside its margins of 14 days and 300
    // miles, so it is ok. It still sorts above Inspection, and the choice has moved to it.
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 2),
              (std::vector<std::string>{"   2  ok      Brakes",
                                        "              on 31 March, in 24 days; at 36000 miles, in about 800 miles"}));
    EXPECT_EQ(chosenRows(), (std::vector<int>{0, 1}));
}

// As --add-reminder has it (tests/app/reminders_program_test.cpp).
TEST_F(Reminders, ARecurrenceWithoutItsFirstDueCountsFromTodayAndTheOdometer) {
    open();
    key(InputEvent::altChar('a')).type("Oil\t\t\t\t\t6\t5000\r").run();
    // Six months from 7 March is 7 September, and 35200 + 5000 = 40200.
    EXPECT_EQ(core::readReminderBook("").at(0).dueDate, (core::CalendarDate{2026, 9, 7}));
    EXPECT_EQ(core::readReminderBook("").at(0).dueOdometer, 40200);
}

// Each refusal answers with a message box, writes nothing and leaves the
// fields as typed.
TEST_F(Reminders, AddRefusesWhatItCannotKeep) {
    struct Case {
        const char* keys;  // typed into the new reminder's fields
        const char* message;
    };
    // The tabs choose the field: two lead from the title to the date, three to the reading, five
    // to the months, six to the miles and eight to the warning days, whose prefilled 30 is erased
    // first. The Enter at the end of each text submits the form.
    const Case cases[] = {
        {"Tyres\t\t2026-02-30\r", "Due date '2026-02-30': February 2026 has 28 days."},
        {"Tyres\t\t\t12a\r", "Due at odometer '12a': not a whole number."},
        {"Tyres\t\t\t99999999999\r", "Due at odometer '99999999999': more than 32 bits."},
        {"Tyres\t\t2026-06-01\t\t\t0\r", "Every (months) '0': 0 or below."},
        {"Tyres\t\t2026-06-01\t\t\t\t-5\r", "Every (miles) '-5': 0 or below."},
        {"Tyres\t\t2026-06-01\t\t\t\t\t\t\b\b-1\r", "Warn before (days) '-1': below 0."},
        {"Tyres\r", "Neither a due date nor a due odometer."},
        {"\t\t2026-06-01\r", "A reminder needs a title."},
    };
    core::addReminder("", byDate(1, "Inspection", {2026, 9, 1}));
    const std::string before = bothFiles();
    open();
    for (const Case& c : cases) {
        source.boxes.clear();
        // The extra Enter closes the message. The form stays open behind it, so Esc has to close
        // it before the next case can start from a new one.
        key(InputEvent::altChar('a')).type(c.keys).type("\r").run();
        EXPECT_EQ(boxes(), std::vector<BoxSeen>{okBox(c.message)}) << c.keys;
        EXPECT_TRUE(tk.isVisible(FormId::ReminderEntry)) << c.keys;
        EXPECT_EQ(bothFiles(), before) << c.keys;
        type("\x1b").run();  // Cancel
        EXPECT_FALSE(tk.isLoaded(FormId::ReminderEntry)) << c.keys;
    }
}

TEST_F(Reminders, ChangeOffersTheStoredFieldsAndKeepsTheNumberAndLastCompletion) {
    core::addReminder("", byDate(1, "Inspection", {2026, 9, 1}));
    core::addReminder("", byMiles(1, "Oil change", 40000, 5000));
    // Done at 35000 with 5000 miles between, the reading to come is again 40000, which the form
    // must offer below.
    core::completeReminder("", 2, {{2026, 3, 1}, 35000, "Smith's"}, "Blue van", kToday, now);
    open();
    key(InputEvent::named(toolkit::KeyCode::Down)).run();  // the second row of the first
    EXPECT_EQ(chosenRows(), (std::vector<int>{0, 1}));
    // The first Down only reached the second row of the same reminder; this one crosses to the
    // next.
    key(InputEvent::named(toolkit::KeyCode::Down)).run();
    EXPECT_EQ(chosenRows(), (std::vector<int>{2, 3}));
    key(InputEvent::altChar('c')).run();
    EXPECT_TRUE(shows("Change Reminder 2"));
    EXPECT_EQ(text(FormId::ReminderEntry, "titleBox"), "Oil change");
    EXPECT_EQ(text(FormId::ReminderEntry, "dueOdometerBox"), "40000");
    EXPECT_EQ(text(FormId::ReminderEntry, "everyMilesBox"), "5000");
    EXPECT_EQ(text(FormId::ReminderEntry, "dueDateBox"), "");
    // The cursor starts after the stored title, so the text is appended to it. Nine tabs lead to
    // the warning miles, where three backspaces erase 500.
    type(" and filter\t\t\t\t\t\t\t\t\t\b\b\b250\r").run();
    EXPECT_TRUE(boxes().empty());
    const std::string stored = readFile("reminders.csv");
    // The search starts at the line break to match a whole row from its number on. The last
    // completion, 2026-03-01 at 35000 by Smith's, must survive the edit.
    EXPECT_NE(stored.find("\r\n2,1,Oil change and filter,service,,40000,first,,5000,completion,,30,250,2026-03-01,35000,"
                          "Smith's,"),
              std::string::npos)
        << stored;
    EXPECT_EQ(chosenRows(), (std::vector<int>{2, 3}));
}

TEST_F(Reminders, DeleteAsksFirstAndTheRecordShowsIt) {
    core::addReminder("", byDate(1, "Inspection", {2026, 9, 1}));
    core::addReminder("", byDate(1, "Insurance", {2026, 5, 1}));
    const std::string before = bothFiles();
    open();
    const BoxSeen question{"Reminder 2, Insurance, will be deleted...", "Delete", true};
    // Insurance, due on 1 May, sorts before Inspection and is therefore the one chosen. Esc
    // answers the question with no, and four rows mean both reminders are still there.
    key(InputEvent::altChar('l')).type("\x1b").run();
    EXPECT_EQ(boxes(), std::vector<BoxSeen>{question});
    EXPECT_EQ(bothFiles(), before);
    EXPECT_EQ(listed().size(), 4u);

    key(InputEvent::altChar('l')).type("\r").run();
    EXPECT_EQ(listed(), (std::vector<std::string>{"   1  ok      Inspection", "              on 1 September, in 178 days"}));
    EXPECT_EQ(core::readReminderBook("").size(), 1u);
    const std::vector<core::ServiceLine> lines = core::readServiceLines("services.csv");
    // The header and one deletion: the cancelled attempt recorded nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].fields, (core::CsvRecord{"2026-03-07T12:00:00+00:00", "2", "1", "Blue van", "Insurance",
                                                "deleted", "2026-03-07", "", ""}));
}

TEST_F(Reminders, DoneIsPrefilledRecordsTheCompletionAndReArms) {
    core::addReminder("", byMiles(1, "Oil change", 35100, 5000));
    open();
    EXPECT_EQ(listed(), (std::vector<std::string>{"   1  due     Oil change", "              at 35100 miles, 100 over"}));
    key(InputEvent::altChar('d')).run();
    ASSERT_TRUE(tk.isVisible(FormId::ReminderDone));
    EXPECT_TRUE(shows("1: Oil change (Blue van)"));
    EXPECT_TRUE(shows("due: at 35100 miles, 100 over"));
    EXPECT_TRUE(shows("Not done before"));
    // Date and reading are prefilled from the pinned day and the vehicle's odometer, so a plain
    // Enter would record today at 35200.
    EXPECT_TRUE(shows("Date done:   2026-03-07"));
    EXPECT_TRUE(shows("Odometer:    35200"));
    // The reading changed to the garage's, a note added.
    type("\t\b\b\b\b\b35150\tSmith's garage\r").run();
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(tk.isLoaded(FormId::ReminderDone));
    const std::vector<core::ServiceLine> lines = core::readServiceLines("services.csv");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].fields, (core::CsvRecord{"2026-03-07T12:00:00+00:00", "1", "1", "Blue van", "Oil change",
                                                "done", "2026-03-07", "35150", "Smith's garage"}));
    // The next reading counts from the one entered, 35150 + 5000 = 40150. The distance is still
    // measured from the vehicle's 35200, giving 4950, since completing a reminder does not move
    // the odometer.
    EXPECT_EQ(listed(), (std::vector<std::string>{"   1  ok      Oil change", "              at 40150 miles, in about 4950 miles"}));
    EXPECT_EQ(core::readReminderBook("").at(0).dueOdometer, 40150);

    // Done again below the last completion's reading: refused, nothing written.
    const std::string before = bothFiles();
    key(InputEvent::altChar('d')).run();
    EXPECT_TRUE(shows("Last done on 7 March, at 35150 miles"));
    // Five backspaces erase the prefilled 35200. The first Enter submits 35000, below the earlier
    // 35150; the second closes the refusal and leaves the form open.
    type("\t\b\b\b\b\b35000\r\r").run();
    EXPECT_EQ(boxes(), std::vector<BoxSeen>{okBox(
                           "The odometer 35000 is below the last completion's, 35150 on 2026-03-07.")});
    EXPECT_EQ(bothFiles(), before);
    EXPECT_TRUE(tk.isVisible(FormId::ReminderDone));
    source.boxes.clear();
    type("\x1b").run();
    EXPECT_FALSE(tk.isLoaded(FormId::ReminderDone));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Reminders, DoneRefusesADayItCannotTakeAndAFutureOne) {
    core::addReminder("", byDate(1, "Insurance", {2026, 3, 1}, 12));
    const std::string before = bothFiles();
    open();
    // One day does not exist, the other is the day after the pinned one.
    const std::pair<const char*, const char*> cases[] = {
        {"2026-02-30", "Date done '2026-02-30': February 2026 has 28 days."},
        {"2026-03-08", "The date 2026-03-08 is after today, 2026-03-07."},
    };
    for (const auto& [typed, message] : cases) {
        source.boxes.clear();
        // Ten backspaces clear the prefilled date, which is as long as 2026-03-07.
        key(InputEvent::altChar('d')).type("\b\b\b\b\b\b\b\b\b\b").type(typed).type("\r\r").run();
        EXPECT_EQ(boxes(), std::vector<BoxSeen>{okBox(message)}) << typed;
        EXPECT_EQ(bothFiles(), before) << typed;
        type("\x1b").run();
    }
}

// Tab goes round the list and the buttons; a click on a line chooses it;
// Esc goes back to the main menu.
TEST_F(Reminders, TabClicksAndEsc) {
    core::addReminder("", byDate(1, "Inspection", {2026, 9, 1}));
    core::addReminder("", byDate(1, "Insurance", {2026, 5, 1}));
    open();
    std::vector<std::string> order;
    // Five buttons and the list make six stops, so the last tab returns to where the focus began.
    for (int i = 0; i < 6; ++i) {
        type("\t").run();
        order.push_back(focusedControl());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"addButton", "changeButton", "deleteButton", "doneButton",
                                               "exitButton", "list"}));
    // The fourth list row is the second row of the second reminder, so a click on either of its
    // rows chooses it. Insurance is due earlier and comes first, which makes this one Inspection.
    click(kFirstListRow + 3, 20).run();
    EXPECT_EQ(chosenRows(), (std::vector<int>{2, 3}));
    clickControl(FormId::Reminders, "doneButton").run();
    EXPECT_TRUE(shows("1: Inspection (Blue van)"));
    clickControl(FormId::ReminderDone, "cancelButton").run();
    EXPECT_FALSE(tk.isLoaded(FormId::ReminderDone));
    type("\x1b").run();
    EXPECT_FALSE(tk.isLoaded(FormId::Reminders));
    EXPECT_EQ(tk.activeForm()->id(), FormId::MainMenu);
}

TEST_F(Reminders, NeedsAVehicleAsTheEntryFormsDo) {
    state.dataFile = "VEH.002";
    // Slot 2 has no file, and the flag tells the program so; the refusal names the current file.
    state.emptyFlag(2) = true;
    startMainMenu();
    key(InputEvent::altChar('r')).type("\r").run();
    EXPECT_EQ(boxes(), std::vector<BoxSeen>{okBox(
                           "No data in 'VEH.002' file, load another file or ADD a vehicle to that one.")});
    EXPECT_FALSE(tk.isLoaded(FormId::Reminders));
}

TEST_F(Reminders, AFileItCannotReadIsToldAndNothingChanges) {
    core::addReminder("", byDate(1, "Inspection", {2026, 9, 1}));
    const std::string bad = readFile("reminders.csv") + "2,1,Tyres,service,2026-13-01,,first,,,completion,,30,500,,,,\r\n";
    writeFile("reminders.csv", bad);
    startMainMenu();
    // The notice is centred: 45 characters in 80 columns leave 17 before it, rounded down.
    EXPECT_EQ(desktopLine().find("reminders.csv cannot be read: Alt+R tells why"), 17u);
    key(InputEvent::altChar('r')).type("\r").run();
    EXPECT_EQ(boxes(), std::vector<BoxSeen>{okBox("reminders.csv: line 3, field due_date: '2026-13-01' (no month 13).")});
    EXPECT_EQ(listed(), std::vector<std::string>{"The reminders cannot be read until reminders.csv is put right."});
    EXPECT_TRUE(chosenRows().empty());
    source.boxes.clear();
    // The form can still be filled in, but storing has to read the file first, so it fails with
    // the same reason and the file stays as it was.
    key(InputEvent::altChar('a')).type("Oil\t\t2026-06-01\r").type("\r").run();
    EXPECT_EQ(boxes(), std::vector<BoxSeen>{okBox(
                           "reminders.csv: line 3, field due_date: '2026-13-01' (no month 13).\rNothing has changed.")});
    EXPECT_EQ(readFile("reminders.csv"), bad);
}

// The line below the main menu: there while something is due or soon on
// the pinned day, gone once it is done; every cell is as without reminders
// when nothing is.
TEST_F(Reminders, TheDesktopLineComesAndGoesWithWhatIsDue) {
    startMainMenu();
    // The bare screen is kept for comparison with one that has reminders but none due yet.
    const std::vector<toolkit::Cell> plain = cells();

    // Insurance is 34 days away on 7 March, just outside its 30 days.
    core::addReminder("", byDate(1, "Insurance", {2026, 4, 10}, 12));
    core::addReminder("", byDate(3, "Tax", {2026, 6, 1}));
    // The menu is unloaded and started again so that the line is worked out anew from the book and
    // the day.
    tk.unload(FormId::MainMenu);
    startMainMenu();
    EXPECT_TRUE(cells() == plain);
    EXPECT_FALSE(tk.isLoaded(FormId::DueNotice));

    env.pinnedDay = core::CalendarDate{2026, 3, 15};  // within 30 days of 10 April
    tk.unload(FormId::MainMenu);
    startMainMenu();
    EXPECT_EQ(rightTrimmed(desktopLine()), "                1 reminder due soon: Insurance (Blue van)  Alt+R");

    env.pinnedDay = core::CalendarDate{2026, 5, 10};  // Insurance past due, Tax soon
    // Opening the window and leaving it with Esc is enough to refresh the line; the menu need not
    // be started again. Tax, on 1 June, is now 22 days away.
    key(InputEvent::altChar('r')).type("\x1b").run();
    EXPECT_EQ(rightTrimmed(desktopLine()),
              "      2 reminders due or soon: Insurance (Blue van), Tax (Red car)  Alt+R");

    // Done from the Reminders window: back at the menu only Tax is left.
    key(InputEvent::altChar('r')).key(InputEvent::altChar('d')).type("\r\x1b").run();
    // Insurance recurs every 12 months, so completing it moves it a year on and out of the line.
    EXPECT_EQ(rightTrimmed(desktopLine()), "                   1 reminder due soon: Tax (Red car)  Alt+R");
    EXPECT_TRUE(boxes().empty());
}

// A mileage save that takes the odometer near a reading brings the line.
TEST_F(Reminders, TheDesktopLineFollowsAMileageSave) {
    // At 35200 the reading is 800 miles away, beyond the default 500. The mileage save brings the
    // odometer to 35600, leaving 400.
    core::addReminder("", byMiles(1, "Oil change", 36000));
    startMainMenu();
    EXPECT_FALSE(tk.isLoaded(FormId::DueNotice));
    type("2").type("35600\r100\r\r\r\r").run();
    ASSERT_EQ(state.vehicle.odometer, 35600);
    EXPECT_EQ(rightTrimmed(desktopLine()), "               1 reminder due soon: Oil change (Blue van)  Alt+R");
}

// A closed year's folder keeps its reminders as they stood at the close:
// listed, never changed, and no line below the main menu.
TEST_F(Reminders, AClosedYearListsThemAndChangesNothing) {
    core::addReminder("", byDate(1, "Insurance", {2026, 3, 1}, 12));
    // The marker file is written before the menu starts. Insurance is already past due, so the
    // missing notice comes from the closed year and not from a lack of due reminders.
    writeFile("CLOSED", "2025\n");
    const std::string before = bothFiles();
    open();
    EXPECT_TRUE(tk.isVisible(FormId::ClosedYearNote));
    EXPECT_FALSE(tk.isLoaded(FormId::DueNotice));
    EXPECT_EQ(listed()[0], "   1  due     Insurance");
    for (char key : {'a', 'c', 'l', 'd'}) {
        source.boxes.clear();
        this->key(InputEvent::altChar(static_cast<uint8_t>(key))).type("\r").run();
        // The expected text comes from the core function for the same year, so the wording is kept
        // in one place. Add, Change, Delete and Done must all answer with it.
        EXPECT_EQ(boxes(), std::vector<BoxSeen>{okBox(core::closedYearRefusal(2025))}) << key;
    }
    EXPECT_FALSE(tk.isLoaded(FormId::ReminderEntry) || tk.isLoaded(FormId::ReminderDone));
    EXPECT_EQ(bothFiles(), before);
}

}  // namespace
