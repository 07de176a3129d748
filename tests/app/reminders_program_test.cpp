// The reminders from the real program's command line, run as cron runs it:
// an empty environment but for the pinned day, no terminal. What --due
// prints, what --add-reminder and --done change, and every refusal, which
// changes nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/history/history.h"
#include "core/reminders/dates.h"
#include "core/vehicles/data_file.h"
#include "support/run_pxm.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

using testing_support::readFile;
using testing_support::writeFile;

using testing_support::Outcome;

// pxm with `words` and no environment but `environment`, as `env -i` and
// cron start it.
Outcome run(const std::vector<std::string>& words, const std::vector<std::string>& environment = {"PXM_TODAY=2026-03-15"}) {
    return testing_support::runPxm(words, environment, {.ownSession = true});
}

// Has to stay the day in run's default PXM_TODAY. The history rows are dated from this one and the
// program counts from the other, so a difference would shift each projected date.
constexpr core::CalendarDate kToday{2026, 3, 15};

// Noon UTC, `days` days before the pinned day.
std::time_t daysAgo(int days) {
    return static_cast<std::time_t>((core::dayNumber(kToday) - days) * 86400 + 12 * 3600);
}

// Two vehicles, the van driven 40 miles a day over the last 80 days.
class RemindersProgram : public ::testing::Test {
protected:
    testing_support::ScopedTempDir dir;
    // Keeps this process's local time at UTC, so noon UTC has the same date and hour on any
    // machine.
    testing_support::ScopedTimeZone zone{"UTC0"};
    void SetUp() override {
        ASSERT_EQ(mkdir("cars", 0755), 0);
        // The van's first and last states: 35000 - 31800 = 3200 miles in 80 days gives the 40 a
        // day behind the projected dates below. The vehicle file holds the last state, which the
        // final history line also reaches, so --verify finds the two in agreement.
        const core::VehicleRecord start{"Blue van", 0, 0, 0, 0, 0, 31800, 0};
        const core::VehicleRecord van{"Blue van", 0, 0, 0, 0, 0, 35000, 0};
        core::writeRecord("cars/VEH.001", van);
        // An odometer of 0 counts as not recorded. That is what makes a reminder by miles for slot
        // 2 "unknown", and one without a first reading a refusal.
        const core::VehicleRecord car{"Red car", 0, 0, 0, 0, 0, 0, 0};
        core::writeRecord("cars/VEH.002", car);
        // Rows are appended oldest first: both vehicles added 80 days ago, then the van's mileage
        // today.
        core::appendHistory("cars/history.csv", core::vehicleRow(core::HistoryEvent::Added, "VEH.001", start, daysAgo(80)));
        core::appendHistory("cars/history.csv", core::vehicleRow(core::HistoryEvent::Added, "VEH.002", car, daysAgo(80)));
        core::appendHistory("cars/history.csv",
                            *core::changeRow(core::HistoryEvent::Mileage, "VEH.001", start, van, daysAgo(0)));
    }
    // One string to compare before and after a command. A file that does not exist reads as a
    // fixed text, so one being created shows up as a change too. The history is not part of it.
    std::string files() {
        return readFile("cars/reminders.csv") + "|" + readFile("cars/services.csv") + "|" + readFile("cars/VEH.001");
    }
};

TEST_F(RemindersProgram, DueFromACrontabLikeRun) {
    EXPECT_EQ(run({"-d", "cars", "--due"}).out, "");  // no reminders: nothing at all
    // One reminder for each state that --due tells apart on the pinned day: soon, due, unknown and
    // ok, in this order.
    const std::vector<std::vector<std::string>> adds = {
        {"--slot=1", "--title=Oil change", "--due-odometer=35300", "--every-miles=5000"},
        {"--slot=1", "--title=Insurance", "--kind=insurance", "--due-date=2026-03-01", "--every-months=1", "--fixed"},
        {"--slot=2", "--title=Brakes", "--due-odometer=9000"},
        {"--slot=2", "--title=Inspection", "--kind=inspection", "--due-date=2026-09-01"},
    };
    // Numbers are handed out across all slots, 1 to 4, and printed alone on standard output, where
    // a script can pick them up.
    int number = 0;
    for (std::vector<std::string> words : adds) {
        words.insert(words.begin(), {"-d", "cars", "--add-reminder"});
        const Outcome added = run(words);
        EXPECT_EQ(added.status, 0) << added.err;
        EXPECT_EQ(added.out, std::to_string(++number) + "\n");
        EXPECT_EQ(added.err, "");
    }
    // Without --all only what is due or soon is listed, the most pressing first. The oil change is
    // 35300 - 35000 = 300 miles off, which at 40 a day is 7.5 days, taken as 8: 23 March.
    Outcome due = run({"-d", "cars", "--due"});
    EXPECT_EQ(due.status, 0);
    EXPECT_EQ(due.err, "");
    EXPECT_EQ(due.out,
              "2: Insurance (Blue van) due: since 1 March\n"
              "1: Oil change (Blue van) soon: at 35300 miles, in about 300 miles, around 23 March\n");
    // By 2 April the monthly insurance has passed 1 April as well, hence one interval missed.
    // --all adds the unknown and the ok ones. From 2 April to 1 September it is 152 days.
    due = run({"-d", "cars", "--due", "--all"}, {"PXM_TODAY=2026-04-02"});
    EXPECT_EQ(due.out,
              "2: Insurance (Blue van) due: since 1 March; 1 interval missed\n"
              // the van's lines lie more than 90 days back by then: no projection
              "1: Oil change (Blue van) soon: at 35300 miles, in about 300 miles\n"
              "3: Brakes (Red car) unknown: at 9000 miles, odometer not recorded\n"
              "4: Inspection (Red car) ok: on 1 September, in 152 days\n");
    // The directory comes from the variable this time, as a crontab might set it. Rows keep the
    // order of the text output, and a field without a value stays empty: the brakes have neither a
    // date nor a projection.
    due = run({"--due", "--all", "--csv"}, {"PXM_TODAY=2026-03-15", "PXM_DATA_DIR=cars"});
    EXPECT_EQ(due.out,
              "number,slot,vehicle,title,kind,state,due_date,due_odometer,projected_date,last_done_date,"
              "last_done_odometer\r\n"
              "2,1,Blue van,Insurance,insurance,due,2026-03-01,,,,\r\n"
              "1,1,Blue van,Oil change,service,soon,,35300,2026-03-23,,\r\n"
              "3,2,Red car,Brakes,service,unknown,,9000,,,\r\n"
              "4,2,Red car,Inspection,inspection,ok,2026-09-01,,,,\r\n");

    // Done re-arms from the completion; the fixed schedule keeps its day.
    Outcome done = run({"-d", "cars", "--done=2", "--note=Acme"});
    // --fixed counts from the old due date: 1 March plus one month is 1 April, 17 days off.
    // Counted from the completion on 15 March it would have been 15 April.
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out, "2: Insurance (Blue van) soon: on 1 April, in 17 days\n");
    // Counted from the reading given: 35250 + 5000 = 40250. The distance is still taken from the
    // vehicle's own odometer, 40250 - 35000 = 5250 miles, which at 40 a day is 131.25 days, taken
    // as 132: 25 July.
    done = run({"-d", "cars", "--done=1", "--odometer=35250", "--date=2026-03-14"});
    EXPECT_EQ(done.out, "1: Oil change (Blue van) ok: at 40250 miles, in about 5250 miles, around 25 July\n");
    // The oil change is ok again and has left the list, while the insurance stays as soon.
    due = run({"-d", "cars", "--due"});
    EXPECT_EQ(due.status, 0);
    EXPECT_EQ(due.out, "2: Insurance (Blue van) soon: on 1 April, in 17 days\n");
    // Seen from 1 February, 1 April is 59 days away, too far to count as soon.
    EXPECT_EQ(run({"-d", "cars", "--due"}, {"PXM_TODAY=2026-02-01"}).out, "");  // nothing due: nothing printed
    const Outcome verify = run({"-d", "cars", "--verify"});
    EXPECT_EQ(verify.status, 0);
    // Two lines for the two completions: the four reminders added above left none in services.csv.
    EXPECT_NE(verify.out.find("\nservices: 2 lines, chain intact; reminders.csv agrees\n"), std::string::npos)
        << verify.out;
}

// As the Reminders window's Add has it (tests/forms/reminders_test.cpp):
// one interval from the pinned day and from the vehicle's odometer.
TEST_F(RemindersProgram, ARecurrenceWithoutItsFirstDueCountsFromTodayAndTheOdometer) {
    // Neither first due is given, so both are worked out: 2026-03-07 plus 6 months is 2026-09-07,
    // and the van's 35000 plus 5000 is 40000. The row found holds them as if they had been typed
    // in.
    const Outcome added = run({"-d", "cars", "--add-reminder", "--slot=1", "--title=Oil", "--every-months=6",
                               "--every-miles=5000"},
                              {"PXM_TODAY=2026-03-07"});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_NE(readFile("cars/reminders.csv").find("\r\n1,1,Oil,service,2026-09-07,40000,first,6,5000,"),
              std::string::npos)
        << readFile("cars/reminders.csv");
}

TEST_F(RemindersProgram, RefusalsChangeNothing) {
    // The table needs a reminder with a completion behind it: done at 35100 on the pinned day, so
    // a reading of 35099 is refused by a single mile.
    ASSERT_EQ(run({"-d", "cars", "--add-reminder", "--slot=1", "--title=Oil change", "--due-odometer=36000",
                   "--every-miles=5000"}).status, 0);
    ASSERT_EQ(run({"-d", "cars", "--done=1", "--odometer=35100"}).status, 0);
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> environment;
        int status;
        std::string err;
    };
    const std::string hint = "\nTry 'pxm --help' for more information.\n";
    // Status 2 with the hint is for words that are wrong in themselves, status 1 for words that do
    // not fit the stored data or the day. The values sit just past a limit: 4294967296 is 2 to the
    // 32nd, one more than 32 bits hold, and twelve months from 9999-03-07 fall in the year 10000.
    const Case cases[] = {
        {{"--add-reminder", "--slot=3", "--title=Tax", "--due-date=2026-05-01"}, {}, 1,
         "pxm: slot 3 holds no vehicle\n"},
        {{"--add-reminder", "--slot=2", "--title=Oil", "--every-miles=3000"}, {}, 1,
         "pxm: the odometer of slot 2 reads 0: give the first reading with '--due-odometer'\n"},
        {{"--add-reminder", "--slot=1", "--title=Tax", "--every-months=12"}, {"PXM_TODAY=9999-03-07"}, 1,
         "pxm: the first due date would fall after 9999-12-31\n"},
        {{"--add-reminder", "--slot=1", "--title=Tax", "--due-date=2026-02-30"}, {}, 2,
         "pxm: invalid date '2026-02-30' (February 2026 has 28 days)" + hint},
        {{"--add-reminder", "--slot=1", "--title=Tax"}, {}, 2,
         "pxm: a reminder needs a due date or a due odometer reading ('--due-date', '--due-odometer', "
         "'--every-months' or '--every-miles')" + hint},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--every-months=0"}, {}, 2,
         "pxm: invalid recurrence '0' (0 or below)" + hint},
        {{"--done=1", "--odometer=4294967296"}, {}, 2,
         "pxm: invalid odometer reading '4294967296' (more than 32 bits)" + hint},
        {{"--done=9"}, {}, 1, "pxm: no reminder 9\n"},
        {{"--done=1", "--odometer=35099"}, {}, 1,
         "pxm: the odometer 35099 is below the last completion's, 35100 on 2026-03-15\n"},
        {{"--done=1", "--date=2026-03-16"}, {}, 1, "pxm: the date 2026-03-16 is after today, 2026-03-15\n"},
        {{"--due"}, {"PXM_TODAY=2026-02-29"}, 1, "pxm: PXM_TODAY '2026-02-29' is no date (YYYY-MM-DD)\n"},
    };
    // Taken after the two commands that set the stage, so both reminders.csv and services.csv have
    // content a refused command could damage.
    const std::string before = files();
    for (const Case& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), {"-d", "cars"});
        std::vector<std::string> environment = c.environment;
        // An empty environment in a case stands for the usual pinned day. The cases that bring
        // their own PXM_TODAY are about that day.
        if (environment.empty()) environment.push_back("PXM_TODAY=2026-03-15");
        const Outcome outcome = run(words, environment);
        EXPECT_EQ(outcome.status, c.status) << c.err;
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, "") << c.err;
        // Compared within the loop, so a change is laid to the command that made it.
        EXPECT_EQ(files(), before) << c.err;
    }
}

TEST_F(RemindersProgram, AHandEditedFileIsNamedByLineAndField) {
    ASSERT_EQ(run({"-d", "cars", "--add-reminder", "--slot=1", "--title=Oil change", "--due-odometer=36000"}).status, 0);
    const std::string text = readFile("cars/reminders.csv");
    writeFile("cars/reminders.csv", text.substr(0, text.find(",36000,")) + ",36k," + text.substr(text.find(",36000,") + 7));
    const std::string before = files();
    // Reading, completing and adding all stop at the bad field, even the adding of a reminder that
    // has nothing to do with it. None of them may drop or repair the line.
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"--due"}, {"--done=1"}, {"--add-reminder", "--slot=1", "--title=Tax",
                                                                          "--due-date=2026-05-01"}}) {
        std::vector<std::string> all = words;
        all.insert(all.begin(), {"-d", "cars"});
        const Outcome outcome = run(all);
        EXPECT_EQ(outcome.status, 1) << words[0];
        EXPECT_EQ(outcome.err, "pxm: reminders.csv: line 2, field due_odometer: '36k' (not a whole number)\n");
        EXPECT_EQ(files(), before) << words[0];
    }
}

TEST_F(RemindersProgram, ChangesWaitForTheLockAndAClosedYearRefusesThem) {
    ASSERT_EQ(run({"-d", "cars", "--add-reminder", "--slot=1", "--title=Tax", "--due-date=2026-03-01"}).status, 0);
    const std::string before = files();
    {
        // The test takes the lock a running pxm would hold, on the directory itself.
        const int fd = open("cars", O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        // Returns with a refusal while the lock is still held. Were pxm to wait for the lock, this
        // call would not come back, since it is released only further down.
        const Outcome locked = run({"-d", "cars", "--done=1"});
        EXPECT_EQ(locked.status, 1);
        EXPECT_EQ(locked.err.rfind("pxm: ", 0), 0u) << locked.err;
        // Reading needs no lock: cron's run is never kept out.
        EXPECT_EQ(run({"-d", "cars", "--due"}).out, "1: Tax (Blue van) due: since 1 March\n");
        // Releases the lock, so the refusal that follows comes from the closed year and not from
        // here.
        close(fd);
    }
    EXPECT_EQ(files(), before);
    // The file's presence marks the directory as closed, and the year it holds is the one named in
    // the message.
    writeFile("cars/CLOSED", "2025\n");
    const Outcome closed = run({"-d", "cars", "--done=1"});
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.err, "pxm: This is the closed year 2025: its records cannot be changed.\n");
    EXPECT_EQ(files(), before);
}

// A vehicle file gone without its reminders (a kill between the two, or a
// file removed by hand): the outputs that only read leave them, listed as
// such; the next command under the lock deletes them, recorded, so a
// vehicle stored in the slot later has none of them.
TEST_F(RemindersProgram, RemindersOfASlotWithoutItsVehicleGoAtTheNextLockedStart) {
    EXPECT_EQ(run({"-d", "cars", "--add-reminder", "--slot=2", "--title=Brakes", "--due-date=2026-04-01"}).status, 0);
    // Removed behind the program's back, so reminder 1 is left pointing at an empty slot.
    ASSERT_EQ(unlink("cars/VEH.002"), 0);
    const std::string before = files();
    const Outcome listed = run({"-d", "cars", "--due", "--all"});
    // The slot number stands in for the name, which went with the vehicle file. The reminder keeps
    // its state: 15 March to 1 April is 17 days.
    EXPECT_EQ(listed.out, "1: Brakes (slot 2, no vehicle) soon: on 1 April, in 17 days\n");
    EXPECT_EQ(run({"-d", "cars", "--verify"}).err, "");
    EXPECT_EQ(files(), before);

    // The command is about slot 1, yet the cleaning up of slot 2 happens on the way. The new
    // reminder gets number 2: the number of the deleted one is not handed out again.
    const Outcome added = run({"-d", "cars", "--add-reminder", "--slot=1", "--title=Wash", "--due-date=2026-04-01"});
    EXPECT_EQ(added.status, 0);
    EXPECT_EQ(added.out, "2\n");
    // The notice goes to standard error, so standard output still holds nothing but the new
    // number.
    EXPECT_EQ(added.err, "pxm: slot 2 holds no vehicle: its 1 reminder deleted (services.csv records it)\n");
    const std::string services = readFile("cars/services.csv");
    // The record keeps the vehicle's name, Red car, although its file was already gone.
    EXPECT_NE(services.find(",1,2,Red car,Brakes,deleted,"), std::string::npos) << services;

    // A new vehicle in the slot must not inherit the old brakes: only the reminder of slot 1 is
    // listed.
    core::writeRecord("cars/VEH.002", {"Green van", 0, 0, 0, 0, 0, 500, 0});
    EXPECT_EQ(run({"-d", "cars", "--due", "--all"}).out, "2: Wash (Blue van) soon: on 1 April, in 17 days\n");
}

// The file manager's Delete killed once VEH.002 was set aside, before its
// history line: --verify warns (status 0) and changes nothing; the next
// command under the lock writes the line, then deletes the reminders, each
// told.
TEST_F(RemindersProgram, ADeletionCutShortIsFinishedAtTheNextLockedStart) {
    EXPECT_EQ(run({"-d", "cars", "--add-reminder", "--slot=2", "--title=Brakes", "--due-date=2026-04-01"}).status, 0);
    // Produces the state such a kill leaves behind: the file under its set-aside name, and a
    // history in which the vehicle is still there.
    ASSERT_EQ(rename("cars/VEH.002", "cars/.VEH.002.deleting"), 0);
    const std::string history = readFile("cars/history.csv");
    const Outcome warned = run({"-d", "cars", "--verify"});
    EXPECT_EQ(warned.status, 0) << warned.out;
    EXPECT_NE(warned.out.find("warning: VEH.002: deleted, but a kill cut the deletion short before its history line: "
                              "the next pxm to start here writes it\n"),
              std::string::npos)
        << warned.out;
    // --verify only tells of the unfinished deletion. The missing line is left to a command that
    // takes the lock.
    EXPECT_EQ(readFile("cars/history.csv"), history);

    const Outcome added = run({"-d", "cars", "--add-reminder", "--slot=1", "--title=Wash", "--due-date=2026-04-01"});
    EXPECT_EQ(added.status, 0);
    // The order of the two notices is the order of the work: the deletion enters the history
    // first, and then the slot counts as empty and its reminders go.
    EXPECT_EQ(added.err,
              "pxm: the deletion of VEH.002 was cut short before its history line: the line is written now\n"
              "pxm: slot 2 holds no vehicle: its 1 reminder deleted (services.csv records it)\n");
    // Cuts off the old text by its length, leaving what was added. This relies on the history only
    // ever growing at its end.
    const std::string written = readFile("cars/history.csv").substr(history.size());
    // The line is written from the car as it was last stored, with all its figures 0.
    EXPECT_NE(written.find(",2,Red car,deleted,,,,,,,,0,0,0,0,0,0,0,"), std::string::npos) << written;
    // This is the text readFile gives for a file that is not there. With the set-aside file gone,
    // the next start has nothing left to finish, and the warning disappears from --verify.
    EXPECT_EQ(readFile("cars/.VEH.002.deleting"), "<missing>");
    const Outcome verified = run({"-d", "cars", "--verify"});
    EXPECT_EQ(verified.status, 0);
    EXPECT_EQ(verified.out.find("warning"), std::string::npos) << verified.out;
}

}  // namespace
