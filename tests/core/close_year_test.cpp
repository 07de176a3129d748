// --close-year: the archive of the closed year, the new year's vehicles,
// the history linking the two, the refusals, closing late from the
// history's totals, and a failure at any step leaving the year as it was or
// a close the next start finishes.
#include "core/history/close_year.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <set>
#include <sstream>

#include "core/files/file_ops.h"
#include "core/history/close_journal.h"
#include "core/history/history.h"
#include "core/history/report.h"
#include "core/history/verify.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/slot_probe.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

using core::HistoryEvent;
using core::VehicleRecord;
using testing_support::readFile;
using testing_support::writeFile;

// The close is handed its clock and its date, so the results do not depend on the day the tests
// run. The moments lie at noon, and the tests set the zone to UTC, so that no offset can move a
// line into the neighbouring year.
constexpr std::time_t kNow = 1767614400;  // 2026-01-05 12:00 UTC
constexpr core::CalendarDate kToday{2026, 1, 5};
constexpr std::time_t kIn2025 = 1752580800;  // 2025-07-15 12:00 UTC
constexpr std::time_t kNewYear = 1767268800;  // 2026-01-01 12:00 UTC

struct Outcome {
    bool done;
    std::string out, err;
};

// Runs the close with the fixed clock and keeps both streams apart, so that a test can require the
// one to be empty while it checks the other. Passing other file operations lets a test make a
// chosen system call fail.
Outcome closeYear(int year, const std::string& dir = ".", const core::FileOps& ops = core::systemFileOps()) {
    std::ostringstream out, err;
    const bool done = core::closeYear(dir, year, kToday, kNow, out, err, ops);
    return {done, out.str(), err.str()};
}

// Every name in the current directory, and below.
std::set<std::string> names() {
    std::set<std::string> found;
    // The iterator yields paths such as ./2025/VEH.001; made relative to the directory they read
    // 2025/VEH.001. Hidden names are included, so a temporary file left behind shows up when two
    // sets are compared.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        found.insert(entry.path().lexically_relative(".").string());
    return found;
}

// Starts each test in a temporary directory holding two vehicles, both added in July 2025. Slot 2
// stays unused, so the row index in the history and the slot number differ: the second row belongs
// to slot 3.
class CloseYear : public ::testing::Test {
protected:
    testing_support::ScopedTempDir dir;
    testing_support::ScopedTimeZone zone{"UTC0"};
    // The fields follow the name in the order fuel, maintenance, misc, business miles, personal
    // miles, odometer and total miles. The figures have to agree: 4500 + 1200 = 5700 miles, so the
    // odometer began at 35200 - 5700 = 29500.
    VehicleRecord van{"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};
    VehicleRecord car{"Car", 10, 0, 0, 80, 20, 100, 100};

    // Every record gets its matching history line, because a close and the verification compare
    // the two. The second line is dated a minute after the first, which keeps the history in order
    // of time.
    void SetUp() override {
        core::writeRecord("VEH.001", van);
        core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, "VEH.001", van, kIn2025));
        core::writeRecord("VEH.003", car);
        core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, "VEH.003", car, kIn2025 + 60));
    }
};

TEST_F(CloseYear, ArchiveAndNewYear) {
    // The bytes are read before the close, which rewrites the live files with zeroed totals;
    // afterwards only the archive could show them.
    const std::string vanBytes = readFile("VEH.001");
    const std::string carBytes = readFile("VEH.003");
    const Outcome o = closeYear(2025);
    EXPECT_TRUE(o.done) << o.err;
    // The 4 lines are the two added lines of SetUp and one closed line for each vehicle. The live
    // history starts over with one opened line for each, which is why it has 2.
    EXPECT_EQ(o.out, "Closed 2025 into 2025: 2 vehicles, 4 history lines; the new year starts with the odometers carried.\n");
    EXPECT_EQ(o.err, "");

    // The new year: names and odometers kept, everything else 0.
    EXPECT_EQ(readFile("VEH.001"), "\"Blue van\",0,0,0,0,0,35200,0\r\n");
    EXPECT_EQ(readFile("VEH.003"), "\"Car\",0,0,0,0,0,100,0\r\n");
    const auto live = core::readHistory("history.csv");
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0][core::kEvent], "opened");
    EXPECT_EQ(live[1][core::kSlot], "3");

    // The archive: the files as they were, read-only, with their sums.
    EXPECT_EQ(readFile("2025/VEH.001"), vanBytes);
    EXPECT_EQ(readFile("2025/VEH.003"), carBytes);
    for (const char* name : {"VEH.001", "VEH.003", "history.csv", "CLOSED", "SHA256SUMS"}) {
        struct stat info {};
        ASSERT_EQ(::stat(("2025/" + std::string(name)).c_str(), &info), 0) << name;
        // The mask drops the file type from the mode and leaves the permission bits, so 0444 means
        // readable by everybody and writable by nobody.
        EXPECT_EQ(info.st_mode & 07777, 0444u) << name;
    }
    // An independent tool recomputes the sums. It runs inside the folder because the names in
    // SHA256SUMS are looked up relative to the current directory, and it exits with 0 only when
    // every listed file matches.
    EXPECT_EQ(std::system("cd 2025 && sha256sum --quiet -c SHA256SUMS"), 0);
    EXPECT_EQ(core::closedYearOf("2025").value_or(core::ClosedYear{}).year, 2025);
    EXPECT_EQ(core::closedYearOf("."), std::nullopt);
    const auto archived = core::readHistory("2025/history.csv");
    ASSERT_EQ(archived.size(), 4u);
    EXPECT_EQ(archived[2][core::kEvent], "closed");
    EXPECT_EQ(archived[2][core::kFuel], "1234");  // the totals as archived
    EXPECT_EQ(archived[3][core::kSlot], "3");

    // Both chains hold and link.
    for (const char* d : {".", "2025"}) {
        // The live directory is verified while the archive lies beside it, so this also covers the
        // link from the first opened line to the last line of the archived history.
        const core::VerifyResult r = core::verifyDataDir(d);
        EXPECT_FALSE(r.hasProblem()) << d << ": " << (r.findings.empty() ? "" : r.findings[0].text);
    }
    // A changed archive no longer links: the live directory tells.
    ASSERT_EQ(::chmod("2025/history.csv", 0644), 0);
    const std::string text = readFile("2025/history.csv");
    // Cutting three characters takes off the line end and the character before it, and the line
    // end is then put back. The edit therefore touches only the tail of the archive's last line,
    // where the chain value stands that the live history continues from.
    writeFile("2025/history.csv", text.substr(0, text.size() - 3) + "0\r\n");
    const core::VerifyResult changed = core::verifyDataDir(".");
    ASSERT_TRUE(changed.hasProblem());
    EXPECT_TRUE(std::any_of(changed.findings.begin(), changed.findings.end(), [](const core::VerifyFinding& f) {
        return f.text == "line 2, slot 1: does not continue 2025/history.csv, whose last chain value differs";
    }));
}

// Looking at a closed year's slots changes nothing there: an empty slot is
// not made and removed for the look, and an empty file found there stays.
TEST_F(CloseYear, ProbingTheArchivedSlotsChangesNothing) {
    ASSERT_TRUE(closeYear(2025).done);
    // The empty file has to be there before the first stat, since making it changes the folder's
    // modification time.
    writeFile("2025/VEH.005", "");
    struct stat before {};
    ASSERT_EQ(::stat("2025", &before), 0);
    const std::set<std::string> was = names();
    // The three slots are a full one, one without a file and one with an empty file. The callback
    // has to run for the last two and not for the first, exactly when probeSlot returns false.
    for (const char* slot : {"2025/VEH.001", "2025/VEH.002", "2025/VEH.005"}) {
        bool boxShown = false;
        const bool full = core::probeSlot(slot, [&] { boxShown = true; });
        EXPECT_EQ(full, std::string(slot) == "2025/VEH.001") << slot;
        EXPECT_EQ(boxShown, !full) << slot;
    }
    struct stat after {};
    ASSERT_EQ(::stat("2025", &after), 0);
    EXPECT_EQ(names(), was);
    // Comparing names alone would miss a file that was created and removed again during the look.
    // Both acts update the folder's modification time, and the nanoseconds catch them even within
    // the same second.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(CloseYear, Refusals) {
    // Each case alters a fresh directory through `make`, then asks for `year` to be closed. The
    // whole error text is compared, so the wording and the order in which the checks win are both
    // fixed.
    struct Case {
        const char* what;
        std::function<void()> make;
        int year;
        std::string err;
    };
    auto append = [](HistoryEvent event, const char* file, const std::optional<VehicleRecord>& v, std::time_t when) {
        core::appendHistory("history.csv", core::vehicleRow(event, file, v, when));
    };
    // This local has the same figures as the fixture's van and hides it, so the case lambdas that
    // capture by reference use this one.
    const VehicleRecord van{"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};
    const Case cases[] = {
        {"the current year", [] {}, 2026, "pxm: 2026 has not ended: today is 2026-01-05\n"},
        {"a year after it", [] {}, 2027, "pxm: 2027 has not ended: today is 2026-01-05\n"},
        {"the folder there already", [] { std::filesystem::create_directory("2025"); }, 2025,
         "pxm: cannot close 2025: 2025 already exists\n"},
        {"a file of that name", [] { writeFile("2025", ""); }, 2025, "pxm: cannot close 2025: 2025 already exists\n"},
        {"a closed year", [] { writeFile(core::kClosedMark, "2024\n"); }, 2025,
         "pxm: This is the closed year 2024: its records cannot be changed.\n"},
        // A mark that is no file refuses too, and says what is wrong: it is never opened.
        {"a FIFO as the mark", [] { ASSERT_EQ(::mkfifo(core::kClosedMark, 0600), 0); }, 2025,
         "pxm: CLOSED is not a regular file: no record here can be changed.\n"},
        {"a folder as the mark", [] { std::filesystem::create_directory(core::kClosedMark); }, 2025,
         "pxm: CLOSED is not a regular file: no record here can be changed.\n"},
        // /dev/zero is root's: for anyone else the link to it is refused first, as a link to another's file.
        {"the mark a link to a device", [] { std::filesystem::create_symlink("/dev/zero", core::kClosedMark); }, 2025,
         ::geteuid() == 0 ? "pxm: CLOSED is not a regular file: no record here can be changed.\n"
                          : "pxm: CLOSED cannot be read: no record here can be changed.\n"},
        {"a close cut short", [] { writeFile(core::kCloseJournalName, "close 2024\n"); }, 2025,
         "pxm: cannot close 2025: the close of 2024 is incomplete\n"},
        {"closing late without a line of the year", [&] {
             // The only line left is dated in 2026. The vehicle file exists, but nothing tells
             // what its totals were when 2025 ended.
             std::filesystem::remove("history.csv");
             append(HistoryEvent::Added, "VEH.001", van, kNow);
         }, 2025, "pxm: cannot close 2025: history.csv holds no line of 2025\n"},
        {"closing late after a torn last line", [&] {
             // The change and the file agree on a fuel total of 1240, so the unfinished line
             // appended afterwards is the only thing wrong. Dating the change at kNow makes the
             // close a late one, which has to work from the history.
             core::appendHistory("history.csv", *core::changeRow(HistoryEvent::Expenses, "VEH.001", van,
                 {"Blue van", 1240, 56, 789, 4500, 1200, 35200, 5700}, kNow));
             core::writeRecord("VEH.001", {"Blue van", 1240, 56, 789, 4500, 1200, 35200, 5700});
             // The text stops after the slot's comma and has no line end, as an append that was
             // interrupted would leave it.
             std::ofstream("history.csv", std::ios::app) << "2026-01-02T10:00:00+00:00,1,";
         }, 2025, "pxm: cannot close 2025: history.csv line 3 is dated after it, and the history does not tell the "
                  "totals at its end: its last line is torn\n"},
        {"closing late with a save missing", [&] {
             // The file saved twice, the history told only of the second.
             core::appendHistory("history.csv", *core::changeRow(HistoryEvent::Expenses, "VEH.001",
                 {"Blue van", 1300, 56, 789, 4500, 1200, 35200, 5700}, {"Blue van", 1310, 56, 789, 4500, 1200, 35200, 5700},
                 kNow));
             core::writeRecord("VEH.001", {"Blue van", 1310, 56, 789, 4500, 1200, 35200, 5700});
         }, 2025, "pxm: cannot close 2025: history.csv line 3 is dated after it, and the history does not tell the "
                  "totals at its end: line 3, slot 1, does not follow from the slot's line before it: a save is "
                  "missing\n"},
        {"closing late with a vehicle file changed by hand", [&] {
             core::appendHistory("history.csv", *core::changeRow(HistoryEvent::Expenses, "VEH.001", van,
                 {"Blue van", 1240, 56, 789, 4500, 1200, 35200, 5700}, kNow));
             // The history ends at 1240 while the file says 9999. The chain itself is intact here;
             // only the comparison of the file with the slot's last line can find this.
             core::writeRecord("VEH.001", {"Blue van", 9999, 56, 789, 4500, 1200, 35200, 5700});
         }, 2025, "pxm: cannot close 2025: history.csv line 3 is dated after it, and the history does not tell the "
                  "totals at its end: VEH.001 does not agree with its slot's last line\n"},
        {"closing late with a line changed by hand", [&] {
             core::appendHistory("history.csv", *core::changeRow(HistoryEvent::Expenses, "VEH.001", van,
                 {"Blue van", 1240, 56, 789, 4500, 1200, 35200, 5700}, kNow));
             core::writeRecord("VEH.001", {"Blue van", 1240, 56, 789, 4500, 1200, 35200, 5700});
             std::string text = readFile("history.csv");
             // Four letters replace four, so the line keeps its length and its columns and still
             // parses. Only the chain value, which was computed over the old text, gives the edit
             // away.
             text.replace(text.find("Blue van,added"), 4, "Grey");
             writeFile("history.csv", text);
         }, 2025, "pxm: cannot close 2025: history.csv line 3 is dated after it, and the history does not tell the "
                  "totals at its end: the chain breaks at line 2\n"},
    };
    for (const Case& c : cases) {
        // This directory becomes the current one for a single case and goes away with the loop
        // body, so no case sees the files of another.
        testing_support::ScopedTempDir fresh;
        core::writeRecord("VEH.001", van);
        append(HistoryEvent::Added, "VEH.001", van, kIn2025 + 60);
        c.make();
        // The snapshot is taken after `make`, so what the case itself put there counts as the
        // state to keep. Comparing names as well as contents shows that a refusal leaves neither
        // an archive nor a temporary file.
        const std::set<std::string> before = names();
        const std::string vehicle = readFile("VEH.001"), history = readFile("history.csv");
        const Outcome o = closeYear(c.year);
        EXPECT_FALSE(o.done) << c.what;
        EXPECT_EQ(o.err, c.err) << c.what;
        EXPECT_EQ(o.out, "") << c.what;
        EXPECT_EQ(names(), before) << c.what;
        EXPECT_EQ(readFile("VEH.001"), vehicle) << c.what;
        EXPECT_EQ(readFile("history.csv"), history) << c.what;
    }
    // The second close of a year.
    EXPECT_TRUE(closeYear(2025).done);
    EXPECT_EQ(closeYear(2025).err, "pxm: cannot close 2025: 2025 already exists\n");
    EXPECT_EQ(closeYear(2025, "2025").err, "pxm: This is the closed year 2025: its records cannot be changed.\n");
}

// A year is closed only after every earlier year with lines is.
TEST(CloseYearOrder, AnEarlierYearNeverClosedComesFirst) {
    testing_support::ScopedTempDir dir;
    testing_support::ScopedTimeZone zone{"UTC0"};
    const VehicleRecord van{"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};
    core::writeRecord("VEH.001", van);
    core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, "VEH.001", van, kIn2025 - 366 * 86400));
    std::ostringstream out, err;
    EXPECT_FALSE(core::closeYear(".", 2025, {2027, 1, 3}, kNow + 365 * 86400, out, err));
    EXPECT_EQ(err.str(), "pxm: cannot close 2025: history.csv line 2 is of 2024, a year never closed; close 2024 first\n");
    EXPECT_FALSE(std::filesystem::exists("2025"));
}

// Fails the `nth` call of one kind (1 on), once; every other call is real.
core::FileOps failingAt(const std::string& kind, int nth, int& calls) {
    core::FileOps ops = core::systemFileOps();
    const core::FileOps real = core::systemFileOps();
    // `hit` counts every call of the chosen kind and is true for exactly one of them. It keeps a
    // reference to `calls`, so the caller's counter has to outlive the returned operations;
    // afterwards the counter tells whether the failure was reached.
    auto hit = [&calls, nth] { return ++calls == nth; };
    if (kind == "write")
        ops.write = [=](int fd, const void* d, std::size_t n) -> ssize_t { return hit() ? (errno = ENOSPC, -1) : real.write(fd, d, n); };
    if (kind == "fsync") ops.sync = [=](int fd) { return hit() ? (errno = EIO, -1) : real.sync(fd); };
    // The descriptor is really closed even when a failure is reported, so the test leaks none.
    // errno is set after the real close, which could otherwise overwrite it.
    if (kind == "close") ops.close = [=](int fd) { return hit() ? (real.close(fd), errno = EIO, -1) : real.close(fd); };
    if (kind == "rename")
        ops.rename = [=](const char* a, const char* b) { return hit() ? (errno = EXDEV, -1) : real.rename(a, b); };
    if (kind == "unlink")
        ops.unlink = [=](const char* path) { return hit() ? (errno = EIO, -1) : real.unlink(path); };
    return ops;
}

// Puts the directory back as `before` holds it: every other name removed.
void restore(const std::map<std::string, std::string>& before) {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (before.count(entry.path().filename().string())) continue;
        // Unlinking a file needs write permission on its folder, not on the file. Each folder is
        // therefore opened up to its owner before remove_all, or a read-only archive could not be
        // cleared away.
        for (const auto& inner : std::filesystem::recursive_directory_iterator(entry.path()))
            std::filesystem::permissions(inner.path().parent_path(), std::filesystem::perms::owner_all);
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all);
        std::filesystem::remove_all(entry.path());
    }
    // The kept files are rewritten too, because a finished close leaves them under the same names
    // with other contents.
    for (const auto& [name, content] : before) writeFile(name, content);
}

std::map<std::string, std::string> contents() {
    std::map<std::string, std::string> found;
    // Folders are passed over because they have no bytes to compare. A file inside one still
    // appears under its relative path, so an archived file would make the map differ.
    for (const std::string& name : names())
        if (std::filesystem::is_regular_file(name)) found[name] = readFile(name);
    return found;
}

// Each failure either leaves the year as it was and says "nothing has
// changed", or leaves the close recorded and says that the next start puts
// it in place (or removes what it began), which that start then does.
TEST_F(CloseYear, AFailureAtAnyStepIsUndoneOrFinishedAsItSays) {
    const std::map<std::string, std::string> before = contents();
    // An undisturbed close comes first, to learn the names and the zeroed vehicle file that a
    // mended close must arrive at. The directory is then put back, so that each failure starts
    // from the same files.
    ASSERT_TRUE(closeYear(2025).done);
    const std::set<std::string> closedNames = names();
    const std::string zeroedVan = readFile("VEH.001");
    restore(before);
    std::set<std::string> steps;
    const std::string closed = "pxm: 2025 is closed, but ";
    for (const char* kind : {"write", "fsync", "close", "rename", "unlink"}) {
        // Each round fails one call later than the round before. No number of calls is written
        // down, so a close that comes to need more calls is still covered to its last one.
        for (int nth = 1;; ++nth) {
            int calls = 0;
            const Outcome o = closeYear(2025, ".", failingAt(kind, nth, calls));
            // The planned failure was never reached, so the close ran undisturbed and must have
            // succeeded. Requiring `nth` above 1 proves that the close makes at least one call of
            // this kind; otherwise the loop would have tested nothing.
            if (calls < nth) {  // the close needs fewer such calls: it went through
                EXPECT_TRUE(o.done) << kind << " " << nth << ": " << o.err;
                EXPECT_GT(nth, 1) << kind;
                break;
            }
            const std::string what = std::string(kind) + " " + std::to_string(nth) + ": " + o.err;
            EXPECT_FALSE(o.done) << what;
            EXPECT_EQ(o.out, "") << what;
            const std::size_t failed = o.err.find(" failed: ");
            ASSERT_NE(failed, std::string::npos) << what;
            // The step's name stands between the prefix and \" failed: \", and the prefix depends
            // on whether the close had already been recorded. From \"pxm: cannot close 2025:
            // writing the archive failed: ...\" it takes \"writing the archive\".
            const std::size_t step = o.err.starts_with(closed) ? closed.size() : std::string("pxm: cannot close 2025: ").size();
            steps.insert(o.err.substr(step, failed - step));
            // In this first outcome the close has cleaned up after itself, so the files must
            // already match and the next round can start without a restore.
            if (o.err.ends_with("; nothing has changed\n")) {
                EXPECT_TRUE(o.err.starts_with("pxm: cannot close 2025: ")) << what;
                EXPECT_EQ(contents(), before) << what;
                continue;
            }
            if (o.err.find("undoing it failed too: Device I/O error: ") != std::string::npos) {
                EXPECT_TRUE(o.err.ends_with("removes what the close began (.close-year names it)\n")) << what;
                // Mending runs on the real file operations, as a later start would, so the
                // injected failure does not come back. Here the close had not been made yet, so
                // mending goes backwards to the old files.
                const core::Mending mended = core::mendHalfDoneClose(".");
                EXPECT_EQ(mended.message, "the close of 2025 was cut short before it was made; it is undone: the data "
                                          "files are as they were") << what;
                EXPECT_EQ(contents(), before) << what;
                continue;
            }
            EXPECT_TRUE(o.err.starts_with(closed)) << what;
            EXPECT_TRUE(o.err.ends_with("the next pxm to start here with the files writable puts it in place\n"))
                << what;
            // Here the close was already recorded, so mending goes forwards. The result has to be
            // the same as after the undisturbed close, in names and in the zeroed vehicle file,
            // and both chains must hold.
            const core::Mending mended = core::mendHalfDoneClose(".");
            EXPECT_TRUE(mended.usable) << what;
            EXPECT_EQ(mended.message, "the close of 2025 was cut short after it was made; it is finished now: 2025 "
                                      "holds the closed year and the new year has begun") << what;
            EXPECT_EQ(names(), closedNames) << what;
            EXPECT_EQ(readFile("VEH.001"), zeroedVan) << what;
            EXPECT_FALSE(core::verifyDataDir(".").hasProblem()) << what;
            restore(before);
        }
        // The inner loop ends with a close that succeeded, so its archive has to go before the
        // next kind of call is tried.
        restore(before);
    }
    // The names gathered from the messages must be exactly these four, which shows that the
    // failures reached every step and that no message names another.
    EXPECT_EQ(steps, (std::set<std::string>{"recording the close", "writing the archive", "writing the new year",
                                             "putting the close in place"}));
}

// Closing late: in January, after saves of the new year, the archive holds
// each vehicle as the old year's last line left it, and the new year starts
// from there with exactly its own saves.
TEST_F(CloseYear, LateFromTheHistorysTotals) {
    VehicleRecord vanNow = van;
    // Saves as the program's data expects it: the file and a history line from the previous state
    // to the new one. Moving `vanNow` on afterwards makes each line follow from the one before;
    // without that the close would report a missing save.
    auto save = [&](HistoryEvent event, VehicleRecord after, std::time_t when) {
        core::writeRecord("VEH.001", after);
        core::appendHistory("history.csv", *core::changeRow(event, "VEH.001", vanNow, after, when));
        vanNow = after;
    };
    save(HistoryEvent::Expenses, {"Blue van", 1300, 56, 789, 4500, 1200, 35200, 5700}, kIn2025 + 86400);
    save(HistoryEvent::Mileage, {"Blue van", 1300, 56, 789, 4600, 1250, 35350, 5850}, kIn2025 + 2 * 86400);
    // These bytes are taken between the last save of 2025 and the first of 2026. The archive has
    // to reproduce them although the file has been overwritten twice by then.
    const std::string vanAtYearEnd = readFile("VEH.001");
    // The new year's saves, before the close.
    save(HistoryEvent::Expenses, {"Blue van", 1340, 66, 789, 4600, 1250, 35350, 5850}, kNewYear);
    save(HistoryEvent::Mileage, {"Blue van", 1340, 66, 789, 4680, 1260, 35440, 5940}, kNewYear + 3600);

    const Outcome o = closeYear(2025);
    ASSERT_TRUE(o.done) << o.err;
    // The archive's 6 lines are two added, two saves and two closed. The two saves of 2026 stay
    // out of it and follow the opened lines in the live history.
    EXPECT_EQ(o.out, "Closed 2025 into 2025: 2 vehicles, 6 history lines; the new year starts with the odometers "
                     "carried and the 2 lines since 2025 added to them.\n");
    EXPECT_EQ(readFile("2025/VEH.001"), vanAtYearEnd);
    EXPECT_EQ(readFile("2025/VEH.003"), "\"Car\",10,0,0,80,20,100,100\r\n");
    // Live: exactly the two saves of 2026, the odometer as it is now.
    EXPECT_EQ(readFile("VEH.001"), "\"Blue van\",40,10,0,80,10,35440,90\r\n");
    EXPECT_EQ(readFile("VEH.003"), "\"Car\",0,0,0,0,0,100,0\r\n");
    const auto live = core::readHistory("history.csv");
    ASSERT_EQ(live.size(), 4u);
    EXPECT_EQ(live[0][core::kEvent], "opened");
    EXPECT_EQ(live[0][core::kOdometer], "35350");
    EXPECT_EQ(live[2][core::kFuelAdded], "40");
    // The amount added stays 40, but the running total is written anew: it counts from 0 and reads
    // 40, not 1340.
    EXPECT_EQ(live[2][core::kFuel], "40");
    EXPECT_EQ(live[3][core::kOdometerStart], "35350");
    EXPECT_EQ(live[3][core::kTotalMiles], "90");
    for (const char* d : {".", "2025"}) {
        const core::VerifyResult r = core::verifyDataDir(d);
        EXPECT_FALSE(r.hasProblem()) << d << ": " << (r.findings.empty() ? "" : r.findings[0].text);
    }
    EXPECT_EQ(std::system("cd 2025 && sha256sum --quiet -c SHA256SUMS"), 0);

    // Each directory's report shows its own year's months.
    const core::ReportStyle csv{core::ListingLayout::Csv, false};
    std::ostringstream archived, current, err;
    ASSERT_TRUE(core::printReport("2025", 1, csv, kToday, archived, err)) << err.str();
    // July shows only what the saves added: 66 of fuel over 100 + 50 miles is 0.44 a mile. The
    // 1234 that the van was added with appears only in the total line, where 2145 over 5850 miles
    // gives 0.37.
    EXPECT_NE(archived.str().find("1,Blue van,2025-07,66,0,0,66,100,50,0.44\r\n"), std::string::npos) << archived.str();
    EXPECT_NE(archived.str().find("1,Blue van,total,1300,56,789,2145,4600,1250,0.37\r\n"), std::string::npos)
        << archived.str();
    ASSERT_TRUE(core::printReport(".", 1, csv, kToday, current, err)) << err.str();
    // The whole text is compared here, so any month of 2025 that leaked into the new year would
    // fail. The cost is 50 over 90 miles, rounded to 0.56.
    EXPECT_EQ(current.str(),
              "slot,vehicle,month,fuel,maintenance,misc,total,business_miles,personal_miles,cost_per_mile\r\n"
              "1,Blue van,2026-01,40,10,0,50,80,10,0.56\r\n"
              "1,Blue van,total,40,10,0,50,80,10,0.56\r\n");
}

// A close left half done, where no start could mend it yet, is a problem
// that --verify names.
TEST_F(CloseYear, AnIncompleteCloseIsTold) {
    // The journal alone is enough to make the directory count as half closed; the vehicle files
    // and the history are left as SetUp wrote them.
    writeFile(core::kCloseJournalName, "close 2025\n");
    const core::VerifyResult r = core::verifyDataDir(".");
    ASSERT_TRUE(r.hasProblem());
    EXPECT_EQ(r.findings[0].text,
              "the close of 2025 is incomplete: the next pxm to start here with the files writable mends it");
}

// What closes cut short by an older pxm left (a temporary archive folder
// and history) goes at the next start; other hidden names stay.
TEST_F(CloseYear, LeftoversOfACloseCutShortAreRemoved) {
    std::filesystem::create_directory(".2025.tmpAb12Cd");
    writeFile(".2025.tmpAb12Cd/VEH.001", "x");
    // The file is made read-only, as archived files are, so the clean-up has to cope with that
    // too.
    std::filesystem::permissions(".2025.tmpAb12Cd/VEH.001", std::filesystem::perms::owner_read);
    writeFile(".history.csv.tmpQ1w2E3", "x");
    writeFile(".2025.notours", "x");
    const core::Mending m = core::mendHalfDoneClose(".");
    EXPECT_TRUE(m.usable);
    // The message stays empty because no recorded close was finished or undone: removing leftovers
    // is not worth telling the user.
    EXPECT_EQ(m.message, "");
    EXPECT_FALSE(std::filesystem::exists(".2025.tmpAb12Cd"));
    EXPECT_FALSE(std::filesystem::exists(".history.csv.tmpQ1w2E3"));
    EXPECT_TRUE(std::filesystem::exists(".2025.notours"));
}

}  // namespace
