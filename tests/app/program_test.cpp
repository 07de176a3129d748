// The real program's command line, run without a terminal: what it prints,
// where, and its exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "core/trips/trip_save.h"
#include "support/as_nobody.h"
#include "support/sanitizers.h"
#include "support/run_pxm.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ScopedTempDir;
using testing_support::readFile;
using testing_support::writeFile;

using testing_support::Outcome;
using testing_support::runPxm;

// Closes each message expected here with status 2, a command line pxm cannot make sense of.
// Refusals with status 1 carry no hint.
const std::string kHint = "Try 'pxm --help' for more information.\n";
// Doubles as a marker: a run that ends with this message got through its command line and entered
// its data directory, since either of those failing is told first.
const std::string kNoTerminal = "pxm: standard input and output must be a terminal\n";

// The cases pin an order of precedence. Help wins over version and over bad words on either side
// of it, version wins over a data directory that does not exist, bad words are told before the
// directory is tried, and the terminal is asked for last.
TEST(Program, CommandLineBeforeTheTerminal) {
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> environment;
        int status;
        std::string out;  // "Usage:" stands for the usage text's first line
        std::string err;
    };
    // Built from the same macro the build defines, so a new version number needs no edit here.
    const std::string version = std::string("pxm ") + PXM_VERSION + "\n";
    // A directory named by -d wins over PXM_DATA_DIR: with "-d cars" and PXM_DATA_DIR=missing the
    // run reaches the terminal check, where the variable alone would end in "cannot enter".
    const Case cases[] = {
        {{"--help"}, {}, 0, "Usage:", ""},
        {{"-h", "--bogus"}, {}, 0, "Usage:", ""},
        {{"--bogus", "--help", "stray"}, {}, 0, "Usage:", ""},
        {{"-V", "--help"}, {}, 0, "Usage:", ""},
        {{"-V"}, {}, 0, version, ""},
        {{"--version", "-d", "missing"}, {}, 0, version, ""},
        {{"--version"}, {"PXM_DATA_DIR=missing"}, 0, version, ""},
        {{"--bogus"}, {}, 2, "", "pxm: unrecognized option '--bogus'\n" + kHint},
        {{"-q"}, {}, 2, "", "pxm: invalid option -- 'q'\n" + kHint},
        {{"VEH.001"}, {}, 2, "", "pxm: unexpected argument 'VEH.001'\n" + kHint},
        {{"-d"}, {}, 2, "", "pxm: option requires an argument -- 'd'\n" + kHint},
        {{"--data-dir"}, {}, 2, "", "pxm: option '--data-dir' requires an argument\n" + kHint},
        {{"-d", "missing", "stray"}, {}, 2, "", "pxm: unexpected argument 'stray'\n" + kHint},
        {{"-d", "missing"}, {}, 1, "",
         "pxm: cannot enter the data directory 'missing': No such file or directory\n"},
        {{"--data-dir=plain"}, {}, 1, "", "pxm: cannot enter the data directory 'plain': Not a directory\n"},
        {{}, {"PXM_DATA_DIR=missing"}, 1, "",
         "pxm: cannot enter the data directory 'missing': No such file or directory\n"},
        // Past the command line, the missing terminal is the next thing told.
        {{"-d", "cars"}, {"PXM_DATA_DIR=missing"}, 1, "", kNoTerminal},
        {{}, {"PXM_DATA_DIR="}, 1, "", kNoTerminal},
        {{}, {}, 1, "", kNoTerminal},
        {{"--", }, {}, 1, "", kNoTerminal},
    };
    // The cases name their directories by relative paths, so this has to come before the files
    // below are made. One directory serves the whole table, and nothing may create "missing" in
    // it.
    ScopedTempDir dir;
    // A regular file where a directory is expected: the name exists, so the system's reason is
    // "Not a directory" and not "No such file or directory".
    writeFile("plain", "");
    ASSERT_EQ(mkdir("cars", 0755), 0);
    for (const Case& c : cases) {
        // The label of a failed check, with variables in brackets: "-d cars [PXM_DATA_DIR=missing]
        // ". Without it a failure in the loop would not tell which case it came from.
        std::string shown;
        for (const std::string& w : c.words) shown += w + " ";
        for (const std::string& e : c.environment) shown += "[" + e + "] ";
        const Outcome run = runPxm(c.words, c.environment);
        EXPECT_EQ(run.status, c.status) << shown;
        // The help text is held to its first line only, so its list of options can change freely.
        // rfind with position 0 can match only at the very start, giving 0 or npos.
        if (c.out == "Usage:")
            EXPECT_EQ(run.out.rfind("Usage: pxm [OPTION]...\n", 0), 0u) << shown << run.out;
        else
            EXPECT_EQ(run.out, c.out) << shown;
        // Compared in full for successes too: a run with status 0 must leave standard error empty.
        EXPECT_EQ(run.err, c.err) << shown;
    }
}

TEST(Program, DirectoryThatCannotBeEnteredIsRefused) {
    ScopedTempDir dir;
    // Another user must be able to pass through the temporary directory itself. Otherwise
    // "Permission denied" could come from the parent, and the check would pass without "locked"
    // being tried.
    ASSERT_EQ(chmod(".", 0755), 0);
    // Mode 0 leaves no search permission, which entering a directory needs, while the directory
    // still exists and can be named.
    ASSERT_EQ(mkdir("locked", 0), 0);
    // Permission bits do not stop root, so running the program as root would show nothing. The
    // function's own text is compared instead, which has neither the "pxm: " in front nor the
    // newline that the program's message has.
    if (geteuid() == 0) {
        // Root enters any directory: nobody is refused, by the same step the program takes.
        EXPECT_EQ(testing_support::asNobody([] { return app::enterDataDirectory("locked"); }),
                  "cannot enter the data directory 'locked': Permission denied");
        return;
    }
    const Outcome run = runPxm({"-d", "locked"}, {});
    // Given back before the checks, so that the directory can be read and removed at cleanup
    // whatever the checks find.
    chmod("locked", 0755);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pxm: cannot enter the data directory 'locked': Permission denied\n");
}

TEST(Program, HelpThatCannotBeWrittenFails) {
    ScopedTempDir dir;
    for (const char* option : {"--help", "--version"}) {
        // Opening /dev/full succeeds and each write to it fails with "No space left on device". A
        // program that ignored the result of its output would end with status 0 here, and a script
        // would take the missing text for success.
        const Outcome run = runPxm({option}, {}, {.outPath = "/dev/full"});
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_EQ(run.err, "pxm: write error: No space left on device\n") << option;
    }
}

TEST(Program, FiguresPrintedInsteadOfTakingTheScreen) {
    ScopedTempDir dir;
    ASSERT_EQ(mkdir("cars", 0755), 0);
    // The numbers are fuel, maintenance, miscellaneous, business miles, personal miles, odometer
    // and total miles, as the export row below shows. The total agrees with its parts: 4500 + 1200
    // = 5700.
    writeFile("cars/VEH.001", "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n");
    // The export adds three derived columns. For the van, total_expenses is 1234 + 56 + 789 =
    // 2079, business_percent is 4500 / 5700 = 78.9, shown as 79, and cost_per_mile is 2079 / 5700
    // = 0.365, shown as 0.36.
    const std::string exportHeader =
        "slot,name,fuel,maintenance,miscellaneous,total_expenses,business_miles,personal_miles,total_miles,"
        "odometer,business_percent,cost_per_mile\r\n";
    // "cars" has no history.csv, and that is no error for --history: the listing is this header
    // with no rows and status 0.
    const std::string historyHeader =
        "time,slot,vehicle,event,fuel_added,maintenance_added,misc_added,business_added,personal_added,"
        "odometer_start,odometer_end,fuel,maintenance,misc,business_miles,personal_miles,odometer,total_miles\r\n";
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> environment;
        int status;
        std::string out;  // "Summary" stands for the summary's first seven lines
        std::string err;
    };
    // No run here may end in the message about the terminal: these options print and leave. What
    // --verify finds is its result, so it goes to standard output with status 1 and standard error
    // stays empty.
    const Case cases[] = {
        {{"--export"}, {"PXM_DATA_DIR=cars"}, 0,
         exportHeader + "1,Blue van,1234,56,789,2079,4500,1200,5700,35200,79,0.36\r\n", ""},
        {{"-d", "cars", "--summary"}, {}, 0, "Summary", ""},
        {{"--summary=1", "--data-dir=cars"}, {}, 0, "Summary", ""},
        {{"-d", "cars", "--summary=2"}, {}, 1, "", "pxm: VEH.002: no vehicle stored (empty slot)\n"},
        {{"-d", "cars", "--history"}, {}, 0, historyHeader, ""},  // not a terminal: CSV
        {{"--history=3", "--csv"}, {"PXM_DATA_DIR=cars"}, 0, historyHeader, ""},
        {{"--export", "-d", "missing"}, {}, 1, "",
         "pxm: cannot enter the data directory 'missing': No such file or directory\n"},
        {{"--csv"}, {}, 2, "", "pxm: option '--csv' goes with '--history'\n" + kHint},
        {{"--summary=9"}, {}, 2, "", "pxm: invalid slot '9' (1 to 5)\n" + kHint},
        {{"-d", "cars", "--trips", "--slot=1"}, {}, 2, "",
         "pxm: option '--slot' goes with '--add-reminder' or '--add-trip': '--trips=N' takes slot N\n" + kHint},
        {{"-d", "cars", "--verify"}, {}, 1,
         "VEH.001: holds a vehicle, but there is no history.csv (from before the history? pxm adopts it at its "
         "next start here)\n"
         "history: 0 lines; 1 problem found\n", ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& w : c.words) shown += w + " ";
        const Outcome run = runPxm(c.words, c.environment);
        EXPECT_EQ(run.status, c.status) << shown;
        // The 51 characters are 6 newlines, 35 spaces, the 8 letters of "Blue van" and 2 newlines.
        // What follows in the summary is not checked. substr takes what there is when the output
        // is shorter, so a failed run shows up as a mismatch, not as an exception.
        if (c.out == "Summary")
            EXPECT_EQ(run.out.substr(0, 51), "\n\n\n\n\n\n" + std::string(35, ' ') + "Blue van\n\n") << shown;
        else
            EXPECT_EQ(run.out, c.out) << shown;
        EXPECT_EQ(run.err, c.err) << shown;
    }
    // The same full device as for --help, now with figures: an export that could not be written
    // must not look complete.
    const Outcome full = runPxm({"-d", "cars", "--export"}, {}, {.outPath = "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "pxm: write error: No space left on device\n");
}

// A history far larger than the memory the program may take (a sparse
// stretch of 600 MB between its lines) is listed all the same.
TEST(Program, HistoryLargerThanTheProgramsMemoryIsListed) {
    if (testing_support::kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
    ScopedTempDir dir;
    const std::string header =
        "time,slot,vehicle,event,fuel_added,maintenance_added,misc_added,business_added,personal_added,"
        "odometer_start,odometer_end,fuel,maintenance,misc,business_miles,personal_miles,odometer,total_miles\r\n";
    // The two rows follow from each other: fuel 1234 + 25 = 1259 here, then 1259 + 5 = 1264 in the
    // last one. Nothing was driven, so the four mileage fields are empty.
    const std::string first = "2026-03-07T14:05:09+01:00,1,Blue van,expenses,25,0,0,,,,,1259,56,789,4500,1200,35200,5700\r\n";
    const std::string last = "2026-03-07T15:05:09+01:00,1,Blue van,expenses,5,0,0,,,,,1264,56,789,4500,1200,35200,5700\r\n";
    writeFile("history.csv", header + first);
    // O_APPEND makes the write below land at the end of the file as it is then. Without it the
    // write would start at offset 0 and overwrite the header.
    const int fd = open("history.csv", O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    // Lengthens the file by 600 << 20 = 629145600 bytes without writing them. They read as zeros,
    // and on a file system with sparse files they take no disk space.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(header.size() + first.size()) + (600 << 20)), 0);
    // The newline ends the stretch of zeros, so the last row starts a line of its own instead of
    // being the tail of a 600 MB one.
    const std::string tail = "\n" + last;
    ASSERT_EQ(write(fd, tail.data(), tail.size()), static_cast<ssize_t>(tail.size()));
    close(fd);
    // 256 MB of address space is less than half of the stretch, so neither reading the file whole
    // nor mapping it whole can succeed.
    const Outcome run = runPxm({"--history", "--csv"}, {}, {.addressSpace = rlim_t{256} << 20});
    EXPECT_EQ(run.status, 0);
    // The long line of zeros leaves no trace: no row for it and no message.
    EXPECT_EQ(run.out, header + first + last);
    EXPECT_EQ(run.err, "");
}

TEST(Program, TheDataDirectorysLockHoldsOffVerifyReportAndClose) {
    ScopedTempDir dir;
    ASSERT_EQ(mkdir("cars", 0755), 0);
    writeFile("cars/VEH.001", "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n");
    const int held = open("cars", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    // flock belongs to the open file description, so pxm opening the same directory for itself
    // runs into this lock. LOCK_NB makes the test fail at once instead of hanging if the lock
    // cannot be had.
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    // Verifying and reporting are held off like the close that would move files: all three need
    // the directory to themselves.
    for (const char* command : {"--verify", "--report", "--close-year=2025"}) {
        const Outcome run = runPxm({"-d", "cars", command}, {});
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_NE(run.err.find("is already working with the data files in"), std::string::npos) << command << run.err;
    }
    close(held);
    // The refused close must have come before any of its work: the vehicle file keeps its bytes,
    // and no directory for the year was begun.
    EXPECT_EQ(readFile("cars/VEH.001"), "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n");
    EXPECT_FALSE(testing_support::fileExists("cars/2025"));
}

// A trip from the command line: its number printed, a refusal that says
// why and writes nothing, usage errors, and the lock of a running pxm,
// which holds off recording but not reading the log.
TEST(Program, TripsRecordedAndReadFromTheCommandLine) {
    ScopedTempDir dir;
    ASSERT_EQ(mkdir("cars", 0755), 0);
    const std::string van = "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n";
    writeFile("cars/VEH.001", van);
    // Complete but for --end, so each case adds the reading it is about. Used as it stands, it is
    // the case of the missing option.
    const std::vector<std::string> trip = {"-d", "cars", "--add-trip", "--slot=1", "--kind=business",
                                           "--to=Acme", "--purpose=review"};
    // Takes the words by value, so the shared command line stays as it was for the next case.
    auto with = [&](std::vector<std::string> words, const std::vector<std::string>& more) {
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string out, err;
    };
    // An empty err means here that the message is not compared, only the status: that holds for
    // the trip dated 2999. Bad values for a well-formed command give status 1, a missing option
    // gives 2.
    const Case refused[] = {
        {with(trip, {"--end=35100"}), 1, "", "pxm: the end 35100 is below the start 35200: a trip has no negative distance\n"},
        {with(trip, {"--end=99999999999"}), 1, "",
         "pxm: the end 99999999999 does not fit the whole miles pxm keeps (at most 2147483647)\n"},
        {with(trip, {"--end=35262", "--date=2999-01-01"}), 1, "", ""},
        {with(trip, {}), 2, "", "pxm: '--add-trip' needs '--slot', '--end' and '--kind'\n" + kHint},
        {{"-d", "cars", "--correct-trip=1", "--reason=typo", "--kind=personal"}, 1, "", "pxm: no trip 1 in trips.csv\n"},
    };
    for (const Case& c : refused) {
        const Outcome run = runPxm(c.words, {});
        EXPECT_EQ(run.status, c.status) << c.words.back();
        EXPECT_EQ(run.out, c.out) << c.words.back();
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err) << c.words.back();
        }
        // Checked after each refusal and not once at the end, so the failing case is the one that
        // wrote. Neither log may even be created.
        EXPECT_EQ(readFile("cars/VEH.001"), van);
        EXPECT_FALSE(testing_support::fileExists("cars/trips.csv"));
        EXPECT_FALSE(testing_support::fileExists("cars/history.csv"));
    }
    // The trip starts at the stored odometer: 35262 - 35200 = 62 miles. They go to business (4500
    // to 4562), odometer (35200 to 35262) and total (5700 to 5762), while the personal miles stay
    // at 1200.
    const Outcome added = runPxm(with(trip, {"--end=35262"}), {});
    EXPECT_EQ(added.status, 0);
    EXPECT_EQ(added.out, "1\n");
    EXPECT_EQ(added.err, "");
    EXPECT_EQ(readFile("cars/VEH.001"), "\"Blue van\",1234,56,789,4562,1200,35262,5762\r\n");
    // --purpose is given twice now, and the later one counts, as the warning shows. A warning does
    // not stop the recording: the trip gets number 2 and the status stays 0.
    const Outcome vague = runPxm(with(trip, {"--end=35324", "--purpose=meeting"}), {});
    EXPECT_EQ(vague.status, 0);
    EXPECT_EQ(vague.out, "2\n");
    EXPECT_EQ(vague.err, "pxm: warning: the purpose 'meeting' says nothing of the business: tax offices ask what the "
                         "trip was for\n");
    // A correction takes a number of its own, 3, and adds a line to the log. The miles stay as
    // they were, so the history gets none: --verify below counts 3 trip lines against 2 history
    // lines.
    const Outcome corrected = runPxm({"-d", "cars", "--correct-trip=2", "--reason=a visit", "--purpose=site visit"}, {});
    EXPECT_EQ(corrected.status, 0);
    EXPECT_EQ(corrected.out, "3\n");
    const Outcome verified = runPxm({"-d", "cars", "--verify"}, {});
    EXPECT_EQ(verified.status, 0);
    EXPECT_EQ(verified.out, "history: 2 lines, chain intact; VEH.001..VEH.005 agree\n"
                            "trips: 3 lines, chain intact; every trip agrees with the history\n");

    // Read after the last accepted change, to be compared once the lock has turned two more away.
    const std::string trips = readFile("cars/trips.csv");
    const int held = open("cars", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    // Both ways of writing to the trip log, a new trip and a correction, are tried against the
    // lock.
    for (const std::vector<std::string>& words :
         {with(trip, {"--end=35400"}), std::vector<std::string>{"-d", "cars", "--correct-trip=1", "--reason=x", "--to=B"}}) {
        const Outcome run = runPxm(words, {});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("is already working with the data files in"), std::string::npos) << run.err;
    }
    EXPECT_EQ(readFile("cars/trips.csv"), trips);
    // The lock is still held for this run and the mileage log after it, and stays so until the end
    // of the test. The search is for a line that begins with trip number 2.
    const Outcome listed = runPxm({"-d", "cars", "--trips"}, {});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("\r\n2,"), std::string::npos) << listed.out;
    const Outcome log = runPxm({"-d", "cars", "--mileage-log=1"}, {});
    EXPECT_EQ(log.status, 0);
    // Without a year in the command, the log's title carries the current one, so the expected year
    // has to come from the clock.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(log.out.substr(0, log.out.find('\n')),
              "Mileage log of Blue van (slot 1), " + std::to_string(1900 + local.tm_year));
    close(held);
}

// The program's close takes the trip log along: the year's trips into the
// archive, the live log begun again.
TEST(Program, TheCloseOfAYearArchivesItsTrips) {
    ScopedTempDir dir;
    writeFile("VEH.001", "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 1899 + tm_year is the year before the current one: 126 gives
    // 2025.
    const int lastYear = 1899 + local.tm_year;
    std::tm july{};
    // Months count from 0, so 6 is July. Noon keeps the date at the 15th even if summer time moves
    // the hour.
    july.tm_year = lastYear - 1900, july.tm_mon = 6, july.tm_mday = 15, july.tm_hour = 12;
    core::TripEntry trip;
    trip.slot = 1;
    trip.date = {lastYear, 7, 15};
    trip.end = 35262;
    trip.kind = core::TripKind::Personal;
    // Called directly and not through the program, so the test can choose the time of recording:
    // the trip is both dated and recorded in the year to be closed. An empty refusal means it was
    // written.
    ASSERT_EQ(core::addTrip("", trip, std::mktime(&july)).refusal, "");
    const std::string trips = readFile("trips.csv");
    const Outcome closed = runPxm({"--close-year=" + std::to_string(lastYear)}, {});
    EXPECT_EQ(closed.status, 0) << closed.err;
    EXPECT_NE(closed.out.find("; trips.csv archived."), std::string::npos) << closed.out;
    // The archived log must be the old one byte for byte.
    EXPECT_EQ(readFile(std::to_string(lastYear) + "/trips.csv"), trips);
    // The live log keeps just its header: the + 1 takes the newline that ends the first line
    // along.
    EXPECT_EQ(readFile("trips.csv"), trips.substr(0, trips.find('\n') + 1));
}

// A trip log and a record of completions that cannot be read (a link to a
// device, a FIFO) are findings of the proof like any other, told on its
// output before its status, and never opened.
TEST(Program, TheProofNamesTheFilesItCannotRead) {
    ScopedTempDir dir;
    writeFile("VEH.001", "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n");
    core::TripEntry trip;
    trip.slot = 1;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    trip.date = {1900 + local.tm_year, local.tm_mon + 1, local.tm_mday};
    trip.end = 35262;
    trip.kind = core::TripKind::Personal;
    // A real trip first, so the history has one line and is in order. The problems found below
    // then come from the two replaced files alone.
    ASSERT_EQ(core::addTrip("", trip, now).refusal, "");
    // The name has to be free: create_symlink fails if it is already taken.
    std::filesystem::remove("trips.csv");
    std::filesystem::create_symlink("/dev/zero", "trips.csv");
    // Opening a FIFO for reading normally waits until someone opens it for writing, and /dev/zero
    // never ends. A program that went on to read either would hang this test instead of failing
    // it.
    ASSERT_EQ(mkfifo("services.csv", 0600), 0);
    const Outcome verified = runPxm({"--verify"}, {});
    EXPECT_EQ(verified.status, 1);
    // /dev/zero is root's: for anyone else the link to it is refused first, as a link to another's file.
    const std::string linkedDevice = geteuid() == 0 ? "not a regular file" : "Permission denied";
    // Each file has its own section, and one unreadable file does not keep the next from being
    // looked at. The intact history does not save the status, which is 1 for the two problems.
    EXPECT_EQ(verified.out, "history: 1 line, chain intact; VEH.001..VEH.005 agree\n"
                            "services.csv: not a regular file\nservices: 0 lines; 1 problem found\n"
                            "trips.csv: " + linkedDevice + "\ntrips: 0 lines; 1 problem found\n");
    EXPECT_EQ(verified.err, "");
}

}  // namespace
