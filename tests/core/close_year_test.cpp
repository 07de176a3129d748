// --close-year: the archive of the closed year, the new year's vehicles,
// the history linking the two, the refusals, and a failure at any step
// leaving everything as it was.
#include "core/history/close_year.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "app/commands.h"
#include "core/files/file_ops.h"
#include "core/history/history.h"
#include "core/history/verify.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/datafile.h"
#include "core/vehicles/slot_probe.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

using core::HistoryEvent;
using core::VehicleRecord;
using testing_support::readFile;
using testing_support::writeFile;

constexpr std::time_t kNow = 1767614400;  // 2026-01-05 12:00 UTC
constexpr core::CalendarDate kToday{2026, 1, 5};
constexpr std::time_t kIn2025 = 1752580800;  // 2025-07-15 12:00 UTC

struct Outcome {
    bool done;
    std::string out, err;
};

Outcome closeYear(int year, const std::string& dir = ".", const core::FileOps& ops = core::systemFileOps()) {
    std::ostringstream out, err;
    const bool done = core::closeYear(dir, year, kToday, kNow, out, err, ops);
    return {done, out.str(), err.str()};
}

// Every name in the current directory, and below.
std::set<std::string> names() {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        found.insert(entry.path().lexically_relative(".").string());
    return found;
}

class CloseYear : public ::testing::Test {
protected:
    testing_support::ScopedTempDir dir;
    testing_support::ScopedTimeZone zone{"UTC0"};
    VehicleRecord van{"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};
    VehicleRecord car{"Car", 10, 0, 0, 80, 20, 100, 100};

    void SetUp() override {
        core::writerecord("VEH.001", van);
        core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, "VEH.001", van, kIn2025));
        core::writerecord("VEH.003", car);
        core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, "VEH.003", car, kIn2025 + 60));
    }
};

TEST_F(CloseYear, ArchiveAndNewYear) {
    const std::string vanBytes = readFile("VEH.001");
    const std::string carBytes = readFile("VEH.003");
    const Outcome o = closeYear(2025);
    EXPECT_TRUE(o.done) << o.err;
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
        EXPECT_EQ(info.st_mode & 07777, 0444u) << name;
    }
    EXPECT_EQ(std::system("cd 2025 && sha256sum --quiet -c SHA256SUMS"), 0);
    EXPECT_EQ(core::closedYearOf("2025"), 2025);
    EXPECT_EQ(core::closedYearOf("."), std::nullopt);
    const auto archived = core::readHistory("2025/history.csv");
    ASSERT_EQ(archived.size(), 4u);
    EXPECT_EQ(archived[2][core::kEvent], "closed");
    EXPECT_EQ(archived[2][core::kFuel], "1234");  // the totals as archived
    EXPECT_EQ(archived[3][core::kSlot], "3");

    // The archived year reads as it was; both chains hold and link.
    std::ostringstream exported, err;
    EXPECT_TRUE(app::printExport("2025", exported, err));
    EXPECT_EQ(exported.str(),
              "slot,name,fuel,maintenance,miscellaneous,total_expenses,business_miles,personal_miles,total_miles,"
              "odometer,business_percent,cost_per_mile\r\n"
              "1,Blue van,1234,56,789,2079,4500,1200,5700,35200,79,0.36\r\n"
              "3,Car,10,0,0,10,80,20,100,100,80,0.10\r\n");
    for (const char* d : {".", "2025"}) {
        const core::VerifyResult r = core::verifyDataDir(d);
        EXPECT_FALSE(r.hasProblem()) << d << ": " << (r.findings.empty() ? "" : r.findings[0].text);
    }
    // A changed archive no longer links: the live directory tells.
    ASSERT_EQ(::chmod("2025/history.csv", 0644), 0);
    const std::string text = readFile("2025/history.csv");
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
    writeFile("2025/VEH.005", "");
    struct stat before {};
    ASSERT_EQ(::stat("2025", &before), 0);
    const std::set<std::string> was = names();
    for (const char* slot : {"2025/VEH.001", "2025/VEH.002", "2025/VEH.005"}) {
        bool boxShown = false;
        const bool full = core::probeslot(slot, [&] { boxShown = true; });
        EXPECT_EQ(full, std::string(slot) == "2025/VEH.001") << slot;
        EXPECT_EQ(boxShown, !full) << slot;
    }
    struct stat after {};
    ASSERT_EQ(::stat("2025", &after), 0);
    EXPECT_EQ(names(), was);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(CloseYear, Refusals) {
    struct Case {
        const char* what;
        std::function<void()> make;
        int year;
        std::string err;
    };
    const Case cases[] = {
        {"a year after the current one", [] {}, 2027, "pxm: cannot close 2027: it is after the current year 2026\n"},
        {"the folder there already", [] { std::filesystem::create_directory("2025"); }, 2025,
         "pxm: cannot close 2025: 2025 already exists\n"},
        {"a file of that name", [] { writeFile("2025", ""); }, 2025, "pxm: cannot close 2025: 2025 already exists\n"},
        {"lines of the next year", [] {
             core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Deleted, "VEH.002", std::nullopt, kNow));
         },
         2025, "pxm: cannot close 2025: history.csv line 3 is dated after it; close a year before entering the next one's\n"},
        {"a closed year", [] { writeFile(core::kClosedMark, "2024\n"); }, 2025,
         "pxm: This is the closed year 2024: its records cannot be changed.\n"},
    };
    for (const Case& c : cases) {
        testing_support::ScopedTempDir fresh;
        core::writerecord("VEH.001", van);
        core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, "VEH.001", van, kIn2025));
        c.make();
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

// Fails the `nth` call of one kind (1 on), once; every other call is real.
core::FileOps failingAt(const std::string& kind, int nth, int& calls) {
    core::FileOps ops = core::systemFileOps();
    const core::FileOps real = core::systemFileOps();
    auto hit = [&calls, nth] { return ++calls == nth; };
    if (kind == "write")
        ops.write = [=](int fd, const void* d, std::size_t n) -> ssize_t { return hit() ? (errno = ENOSPC, -1) : real.write(fd, d, n); };
    if (kind == "fsync") ops.sync = [=](int fd) { return hit() ? (errno = EIO, -1) : real.sync(fd); };
    if (kind == "close") ops.close = [=](int fd) { return hit() ? (real.close(fd), errno = EIO, -1) : real.close(fd); };
    if (kind == "rename")
        ops.rename = [=](const char* a, const char* b) { return hit() ? (errno = EXDEV, -1) : real.rename(a, b); };
    if (kind == "temporary file")
        ops.makeTemp = [=](char* t) { return hit() ? (errno = ENOSPC, -1) : real.makeTemp(t); };
    return ops;
}

TEST_F(CloseYear, AFailureAtAnyStepLeavesEverythingAsItWas) {
    const std::set<std::string> before = names();
    const std::string van1 = readFile("VEH.001"), car3 = readFile("VEH.003"), history = readFile("history.csv");
    std::set<std::string> steps;
    for (const char* kind : {"write", "fsync", "close", "rename", "temporary file"}) {
        for (int nth = 1;; ++nth) {
            int calls = 0;
            const Outcome o = closeYear(2025, ".", failingAt(kind, nth, calls));
            if (calls < nth) {  // the close needs fewer such calls: it went through
                EXPECT_TRUE(o.done) << kind << " " << nth << ": " << o.err;
                EXPECT_GT(nth, 1) << kind;
                break;
            }
            const std::string what = std::string(kind) + " " + std::to_string(nth);
            EXPECT_FALSE(o.done) << what;
            EXPECT_EQ(o.out, "") << what;
            EXPECT_TRUE(o.err.starts_with("pxm: cannot close 2025: ") && o.err.ends_with("; nothing has changed\n"))
                << what << ": " << o.err;
            steps.insert(o.err.substr(24, o.err.find(" failed") - 24));
            EXPECT_EQ(names(), before) << what;
            EXPECT_EQ(readFile("VEH.001"), van1) << what;
            EXPECT_EQ(readFile("VEH.003"), car3) << what;
            EXPECT_EQ(readFile("history.csv"), history) << what;
        }
        // Back to the year as it was, for the next kind.
        std::filesystem::permissions("2025", std::filesystem::perms::owner_all);
        for (const auto& entry : std::filesystem::directory_iterator("2025"))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all);
        std::filesystem::remove_all("2025");
        writeFile("VEH.001", van1);
        writeFile("VEH.003", car3);
        writeFile("history.csv", history);
    }
    EXPECT_EQ(steps, (std::set<std::string>{"writing the archive", "putting the archive in place", "starting the new year"}));
}

}  // namespace
