// reminders.csv and services.csv as the changes leave them: the files'
// bytes, numbers never used twice, a hand-edited file refused by line and
// field with nothing changed, a completion refused or recorded, and each
// change whole across a failure or a kill between its two writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/files/file_failure.h"
#include "core/history/history_chain.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/reminders_file.h"
#include "core/reminders/services_file.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

using core::CalendarDate;
using core::Completion;
using core::Reminder;
using testing_support::readFile;
using testing_support::writeFile;

constexpr std::time_t kWhen = 1772888709;  // 2026-03-07 13:05:09 UTC
// Passed to completeReminder as today, eight days after kWhen. The two are separate arguments: the
// time is stamped on the line in services.csv, while today is the latest date a completion may
// bear.
constexpr core::CalendarDate kToday{2026, 3, 15};
// Seventeen columns, each line ending in CR LF. The lines written out below follow this order, so
// a new or moved column means changing them and the "17 expected" error too.
const std::string kHeader =
    "number,slot,title,kind,due_date,due_odometer,trigger,every_months,every_miles,schedule,anchor_date,"
    "warn_days,warn_miles,last_date,last_odometer,last_note,last_chain\r\n";
const std::string kServicesHeader = "time,number,slot,vehicle,title,event,date,odometer,note,chain\r\n";

Reminder oilChange() {
    Reminder r;
    r.slot = 1;
    r.title = "Oil change";
    r.dueOdometer = 40000;
    r.everyMiles = 5000;
    r.dueDate = CalendarDate{2026, 6, 1};
    r.everyMonths = 6;
    return r;
}

// The comma and quotes in the title force CSV quoting. The schedule is fixed but no anchor is
// given: addReminder is expected to take the due date, 2026-03-31, as the anchor.
Reminder registration(int slot) {
    Reminder r;
    r.slot = slot;
    r.title = "Registration, \"plates\"";
    r.kind = core::ReminderKind::Tax;
    r.dueDate = CalendarDate{2026, 3, 31};
    r.everyMonths = 12;
    r.schedule = core::Schedule::Fixed;
    return r;
}

// Simulates a kill: the call throws, and nothing after it runs.
struct Killed {};

// The record's times carry an offset from UTC, so the zone is held at UTC0 to make the expected
// 2026-03-07T13:05:09+00:00 independent of the machine's own zone.
class Reminders : public ::testing::Test {
protected:
    testing_support::ScopedTempDir dir;
    testing_support::ScopedTimeZone zone{"UTC0"};

    // Both files' bytes in one string, so a single comparison shows that neither changed. The '|'
    // also marks where reminders.csv ends, which the kill test uses to cut that part out; this
    // holds while no title or note there contains one.
    std::string both() { return readFile("reminders.csv") + "|" + readFile("services.csv"); }
};

TEST_F(Reminders, StoredAsCsvLines) {
    EXPECT_EQ(core::addReminder("", oilChange()), 1);
    EXPECT_EQ(core::addReminder("", registration(2)), 2);
    // A value that is not set becomes an empty field, not a 0: the registration has no due
    // odometer and no miles interval. Quotes inside the title are doubled, and the last four
    // fields stay empty until a completion.
    EXPECT_EQ(readFile("reminders.csv"),
              kHeader +
                  "1,1,Oil change,service,2026-06-01,40000,first,6,5000,completion,,30,500,,,,\r\n"
                  "2,2,\"Registration, \"\"plates\"\"\",tax,2026-03-31,,first,12,,fixed,2026-03-31,30,500,,,,\r\n");
    EXPECT_FALSE(testing_support::fileExists("services.csv"));  // adding records nothing
    std::vector<Reminder> read = core::readReminderBook("");
    ASSERT_EQ(read.size(), 2u);
    Reminder expected = oilChange();
    expected.number = 1;
    EXPECT_EQ(read[0], expected);
    EXPECT_EQ(read[1].title, "Registration, \"plates\"");
    EXPECT_EQ(read[1].anchor, (CalendarDate{2026, 3, 31}));
}

TEST_F(Reminders, ACompletionIsRecordedChainedAndReArms) {
    core::addReminder("", oilChange());
    core::addReminder("", registration(2));
    // Done 200 miles and almost three months early. The schedule counts from the completion, so
    // the new values are 39800 + 5000 = 44800 and 7 March plus six months, not 45000 and 1
    // December.
    const Reminder done = core::completeReminder("", 1, {{2026, 3, 7}, 39800, "Garage, \"Smith\""}, "Blue van", kToday, kWhen);
    EXPECT_EQ(done.dueOdometer, 44800);
    EXPECT_EQ(done.dueDate, (CalendarDate{2026, 9, 7}));
    const core::CsvRecord first{"2026-03-07T13:05:09+00:00", "1", "1", "Blue van", "Oil change", "done", "2026-03-07",
                              "39800", "Garage, \"Smith\""};
    const std::string chain1 = core::chainValue("", first);
    EXPECT_EQ(readFile("services.csv"), kServicesHeader + core::csvLine([&] {
                                            core::CsvRecord line = first;
                                            line.push_back(chain1);
                                            return line;
                                        }()));
    core::completeReminder("", 2, {{2026, 3, 8}, 0, ""}, "Red car", kToday, kWhen + 86400);
    const std::vector<core::ServiceLine> lines = core::readServiceLines("services.csv");
    // The header counts as a line: index 0 is the header, 1 the oil change and 2 the registration.
    // The registration's chain is computed from the oil change's, so the order of the lines
    // matters.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].chain, core::chainValue(chain1, lines[2].fields));
    const std::vector<Reminder> now = core::readReminderBook("");
    EXPECT_EQ(now[0].lastChain, chain1);
    EXPECT_EQ(now[0].last, (Completion{{2026, 3, 7}, 39800, "Garage, \"Smith\""}));
    EXPECT_EQ(now[1].dueDate, (CalendarDate{2027, 3, 31}));  // the fixed date, not a year after the completion
}

TEST_F(Reminders, ACompletionBeforeTheLastOneIsRefusedAndWritesNothing) {
    core::addReminder("", oilChange());
    core::completeReminder("", 1, {{2026, 3, 7}, 39800, ""}, "Blue van", kToday, kWhen);
    const std::string before = both();
    struct Case {
        Completion done;
        int32_t number;
        const char* refusal;
    };
    // Each case sits just past a limit: 39799 is one mile too low on a good date, 2026-03-06 one
    // day too early with a good reading, 2026-03-16 one day past kToday. The reading 0 is refused
    // because reminder 1 has a miles part; a reminder with a date alone accepts it.
    const Case cases[] = {
        {{{2026, 3, 8}, 39799, ""}, 1, "the odometer 39799 is below the last completion's, 39800 on 2026-03-07"},
        {{{2026, 3, 6}, 39900, ""}, 1, "the date 2026-03-06 is before the last completion's, 2026-03-07"},
        {{{2026, 3, 8}, 39900, "line\nbreak"}, 1, "a note without control characters"},
        {{{2026, 3, 16}, 39900, ""}, 1, "the date 2026-03-16 is after today, 2026-03-15"},
        {{{2026, 3, 8}, 0, ""}, 1, "reminder 1 counts miles: an odometer reading above 0 is needed"},
        {{{2026, 3, 8}, 39900, ""}, 7, "no reminder 7"},
    };
    for (const Case& c : cases) {
        try {
            core::completeReminder("", c.number, c.done, "Blue van", kToday, kWhen);
            ADD_FAILURE() << c.refusal;
        } catch (const core::ReminderRefused& e) {
            EXPECT_STREQ(e.what(), c.refusal);
        }
        EXPECT_EQ(both(), before) << c.refusal;
    }
    // The same reading again is no step back.
    EXPECT_NO_THROW(core::completeReminder("", 1, {{2026, 3, 7}, 39800, ""}, "Blue van", kToday, kWhen));
}

TEST_F(Reminders, NumbersAreNeverUsedTwice) {
    core::addReminder("", oilChange());
    core::addReminder("", registration(2));
    EXPECT_EQ(core::addReminder("", registration(3)), 3);
    // With 3 deleted, reminders.csv holds 1 and 2, and yet the next number is 4. The highest
    // number in that file is therefore not enough to go by; the deletion's line in services.csv
    // still holds the 3.
    core::deleteReminder("", 3, "Green truck", {2026, 3, 7}, kWhen);
    EXPECT_EQ(core::addReminder("", registration(3)), 4);
    core::deleteReminder("", 4, "Green truck", {2026, 3, 7}, kWhen);
    core::deleteReminder("", 2, "Red car", {2026, 3, 7}, kWhen);
    EXPECT_EQ(core::addReminder("", registration(3)), 5);
    std::string numbers;
    for (const Reminder& r : core::readReminderBook("")) numbers += std::to_string(r.number) + " ";
    EXPECT_EQ(numbers, "1 5 ");
}

TEST_F(Reminders, AVehiclesRemindersGoWithItAndTheRecordShowsIt) {
    core::addReminder("", oilChange());
    core::addReminder("", registration(2));
    // Takes number 3 on slot 1, so the slot's two reminders, 1 and 3, have another vehicle's
    // between them.
    core::addReminder("", registration(1));
    EXPECT_EQ(core::deleteRemindersOfSlot("", 1, "Blue van", {2026, 3, 7}, kWhen), 2u);
    const std::vector<Reminder> left = core::readReminderBook("");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].slot, 2);
    const std::vector<core::ServiceLine> lines = core::readServiceLines("services.csv");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].fields, (core::CsvRecord{"2026-03-07T13:05:09+00:00", "1", "1", "Blue van", "Oil change",
                                                "deleted", "2026-03-07", "", ""}));
    EXPECT_EQ(lines[2].fields[core::kServiceNumber], "3");
    // A slot without reminders writes nothing.
    const std::string before = both();
    EXPECT_EQ(core::deleteRemindersOfSlot("", 4, "Grey bus", {2026, 3, 7}, kWhen), 0u);
    EXPECT_EQ(both(), before);
}

// Each change that writes both files is whole: a failure of the second
// write takes the first back; a kill between them is completed when the
// reminders are next read, and the next change stores it.
TEST_F(Reminders, AChangeIsWholeAcrossAFailureOrAKill) {
    struct Case {
        const char* name;
        std::function<void(const core::FileOps&)> change;
        // Run on three lists: the book read after the kill, reminders.csv after the next change,
        // and the book after that change.
        std::function<void(const std::vector<Reminder>&)> after;  // the reminders once the change has been made
    };
    const Case cases[] = {
        {"a completion",
         [](const core::FileOps& ops) { core::completeReminder("", 1, {{2026, 3, 7}, 39800, ""}, "Blue van", kToday, kWhen, ops); },
         [](const std::vector<Reminder>& rs) {
             ASSERT_EQ(rs.size(), 2u);
             EXPECT_EQ(rs[0].dueOdometer, 44800);
             ASSERT_TRUE(rs[0].last);
             EXPECT_EQ(rs[0].last->odometer, 39800);
         }},
        {"a vehicle's deletion",
         [](const core::FileOps& ops) { core::deleteRemindersOfSlot("", 1, "Blue van", {2026, 3, 7}, kWhen, ops); },
         [](const std::vector<Reminder>& rs) {
             ASSERT_EQ(rs.size(), 1u);
             EXPECT_EQ(rs[0].slot, 2);
         }},
    };
    for (const Case& c : cases) {
        // The cases share the directory. Both files have to go, because numbers still recorded in
        // services.csv would keep the new reminders from becoming 1 and 2, which the changes rely
        // on.
        std::filesystem::remove("services.csv");
        std::filesystem::remove("reminders.csv");
        core::addReminder("", oilChange());
        core::addReminder("", registration(2));
        // Leaves a line in services.csv before the change under test, so taking a failed change
        // back has to cut the file to its earlier length, not just remove it.
        core::completeReminder("", 2, {{2026, 3, 1}, 100, ""}, "Red car", kToday, kWhen);
        const std::string before = both();

        // The rewrite of reminders.csv fails: the record is cut back.
        core::FileOps full = core::systemFileOps();
        full.rename = [](const char*, const char*) { return errno = ENOSPC, -1; };
        // Refusing space as well means the rewrite meets a full disk whichever of the two steps it
        // reaches first.
        full.reserve = [](int, off_t) { return errno = ENOSPC, -1; };
        try {
            c.change(full);
            ADD_FAILURE() << c.name;
        } catch (const core::DataFileError& e) {
            EXPECT_EQ(e.failure(), "Disk full") << c.name;
            EXPECT_EQ(e.file(), "reminders.csv") << c.name;
        }
        EXPECT_EQ(both(), before) << c.name;

        // Killed before reminders.csv is replaced: the record holds the
        // change, and reading applies it.
        core::FileOps killed = core::systemFileOps();
        // The return type is spelled out because a body that only throws would be deduced as void.
        // Killed has no base class, so a handler for std::exception does not stop it, much as a
        // real kill leaves no chance to clean up.
        killed.rename = [](const char*, const char*) -> int { throw Killed{}; };
        EXPECT_THROW(c.change(killed), Killed) << c.name;
        // reminders.csv must still have its old bytes, the part of the string up to the '|'. Until
        // another change is stored, this one is found in services.csv alone.
        EXPECT_EQ(readFile("reminders.csv"), before.substr(0, before.find('|'))) << c.name;
        c.after(core::readReminderBook(""));
        // The next change stores it, and it is not applied twice.
        const std::string record = readFile("services.csv");
        core::addReminder("", registration(3));
        // Reads reminders.csv by itself, so the check sees what the file holds and not what the
        // record adds. The reminder just added comes last and is dropped, which lets the same
        // check run as before the addition.
        std::vector<Reminder> stored = core::readReminders("reminders.csv");
        stored.pop_back();
        c.after(stored);
        EXPECT_EQ(readFile("services.csv"), record) << c.name;
        c.after([] {
            std::vector<Reminder> again = core::readReminderBook("");
            again.pop_back();
            return again;
        }());
    }
}

// What the record holds beyond reminders.csv is applied only while the
// record is the newer file: an edit made by hand since then stands.
TEST_F(Reminders, AHandEditAfterTheLastChangeStands) {
    core::addReminder("", oilChange());
    core::addReminder("", registration(2));
    core::deleteReminder("", 2, "Red car", {2026, 3, 7}, kWhen);
    // After the deletion the file holds reminder 1. The edit puts number 2 back while services.csv
    // still records it as deleted, so the two files disagree and their times must decide.
    const std::string kept = readFile("reminders.csv");
    writeFile("reminders.csv", kept + "2,2,Tax,tax,2026-03-31,,first,12,,completion,,30,500,,,,\r\n");
    // Sets access and modification time to a whole second. Left alone, the two writes could lie
    // too close together to give the order the test needs.
    auto setTime = [](const char* file, std::time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file, times, 0), 0);
    };
    setTime("services.csv", kWhen);
    setTime("reminders.csv", kWhen + 1);
    EXPECT_EQ(core::readReminderBook("").size(), 2u);
    // The other way round, the record's deletion is what a kill left undone.
    setTime("reminders.csv", kWhen - 1);
    // Now the record is one second newer, and its deletion of number 2 removes the line put back
    // by hand.
    EXPECT_EQ(core::readReminderBook("").size(), 1u);
}

TEST_F(Reminders, AChangeKeepsTheNumberSlotAndLastCompletion) {
    core::addReminder("", registration(2));
    core::completeReminder("", 1, {{2026, 3, 7}, 100, "renewed"}, "Red car", kToday, kWhen);
    // Asks for slot 5 and carries no last completion. Neither may reach the stored reminder, which
    // keeps slot 2 and the completion of 7 March.
    Reminder changed = registration(5);
    changed.number = 1;
    changed.title = "Road tax";
    changed.dueDate = CalendarDate{2027, 1, 31};
    changed.everyMonths = 1;
    changed.warnDays = 7;
    const Reminder stored = core::changeReminder("", changed);
    EXPECT_EQ(stored.slot, 2);
    ASSERT_TRUE(stored.last);
    EXPECT_EQ(stored.last->note, "renewed");
    EXPECT_EQ(stored.anchor, (CalendarDate{2027, 1, 31}));  // a new schedule counts from its new date
    EXPECT_EQ(core::readReminderBook("").at(0), stored);
    const std::string before = both();
    changed.dueDate.reset();
    EXPECT_THROW(core::changeReminder("", changed), core::ReminderRefused);  // months without a date
    changed.number = 9;
    EXPECT_THROW(core::changeReminder("", changed), core::ReminderRefused);
    EXPECT_EQ(both(), before);
}

TEST_F(Reminders, AFileItCannotReadIsNamedByLineAndFieldAndNothingChanges) {
    const std::string good = "1,1,Oil change,service,2026-06-01,40000,first,6,5000,completion,,30,500,,,,\r\n";
    struct Case {
        std::string line;  // the second reminder's line
        const char* error;
    };
    const Case cases[] = {
        {"2,1,Tyres,service,2026-02-30,,first,,,completion,,30,500,,,,\r\n",
         "reminders.csv: line 3, field due_date: '2026-02-30' (February 2026 has 28 days)"},
        {"2,1,Tyres,service,,99999999999,first,,,completion,,30,500,,,,\r\n",
         "reminders.csv: line 3, field due_odometer: '99999999999' (more than 32 bits)"},
        {"2,1,Tyres,service,2026-06-01,,first,0,,completion,,30,500,,,,\r\n",
         "reminders.csv: line 3, field every_months: '0' (0 or below)"},
        {"2,1,Tyres,service,,40000,first,,-5,completion,,30,500,,,,\r\n",
         "reminders.csv: line 3, field every_miles: '-5' (0 or below)"},
        {"2,1,Tyres,service,,,first,,,completion,,30,500,,,,\r\n",
         "reminders.csv: line 3: neither a due date nor a due odometer"},
        {"2,6,Tyres,service,2026-06-01,,first,,,completion,,30,500,,,,\r\n",
         "reminders.csv: line 3, field slot: '6' (1 to 5)"},
        {"2,1,Tyres,repair,2026-06-01,,first,,,completion,,30,500,,,,\r\n",
         "reminders.csv: line 3, field kind: 'repair' (service, inspection, insurance, tax or other)"},
        {"2,1,Tyres,service,2026-06-01,,soonest,,,completion,,30,500,,,,\r\n",
         "reminders.csv: line 3, field trigger: 'soonest' (first or later)"},
        {"2,1,Tyres,service,2026-06-01,,first,,,completion,,thirty,500,,,,\r\n",
         "reminders.csv: line 3, field warn_days: 'thirty' (not a whole number)"},
        {"2,1,Tyres,service,2026-06-01,,first,,,completion,,30,500,2026-01-01,,,\r\n",
         "reminders.csv: line 3, field last_odometer: empty, but the last completion's date and odometer go together"},
        {"1,1,Tyres,service,2026-06-01,,first,,,completion,,30,500,,,,\r\n",
         "reminders.csv: line 3, field number: 1 is used twice"},
        {"2,1,Tyres,service,2026-06-01\r\n", "reminders.csv: line 3: 5 fields, 17 expected"},
        {"2,1,\"Tyres,service\r\n", "reminders.csv: line 3: not a line of CSV (a quote left open, or no line end)"},
        {"2,1,\"Two\r\nlines\",service,2026-06-01,,first,,,completion,,30,500,,,,\r\n3,1,Tyres,service,2026-02-30,,"
         "first,,,completion,,30,500,,,,\r\n",
         "reminders.csv: line 3: a title without control characters"},
    };
    for (const Case& c : cases) {
        writeFile("reminders.csv", kHeader + good + c.line);
        const std::string before = both();
        // Reading and the three kinds of change must give the same error: a change that went ahead
        // regardless would rewrite the file and could lose the line it had not understood.
        for (const auto& attempt : std::vector<std::function<void()>>{
                 [] { core::readReminderBook(""); }, [] { core::addReminder("", oilChange()); },
                 [] { core::completeReminder("", 1, {{2026, 3, 7}, 39800, ""}, "Blue van", kToday, kWhen); },
                 [] { core::deleteRemindersOfSlot("", 1, "Blue van", {2026, 3, 7}, kWhen); }}) {
            try {
                attempt();
                ADD_FAILURE() << c.error;
            } catch (const core::ReminderFileError& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
            EXPECT_EQ(both(), before) << c.error;
        }
    }
    writeFile("reminders.csv", "number,slot,title\r\n");
    try {
        core::readReminderBook("");
        ADD_FAILURE();
    } catch (const core::ReminderFileError& e) {
        EXPECT_STREQ(e.what(), "reminders.csv: line 1: not the header of a reminders file");
    }
}

}  // namespace
