// --close-year with a trip log: the closed year's trips archived, the new
// year's log carried on (closing late) or begun again, the log's check
// intact on both sides, refusals and failures changing nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "core/history/close_year.h"
#include "core/history/sha256.h"
#include "core/trips/trip_save.h"
#include "core/trips/trips_file.h"
#include "core/trips/trips_verify.h"
#include "support/trip_log_fixture.h"

namespace {

using core::TripKind;
using testing_support::linesOf;
using testing_support::readFile;
using testing_support::tripOf;

constexpr std::time_t kIn2025 = 1765800000;  // 2025-12-15 12:00 UTC
constexpr std::time_t kIn2026 = 1767614400;  // 2026-01-05 12:00 UTC
constexpr core::CalendarDate kToday{2026, 1, 5};

const std::vector<core::YearLog> kLogs = {{core::kTripsFileName, &core::tripsLineFormat(), core::kTripRecorded}};

struct Outcome {
    bool done;
    std::string out, err;
};

Outcome closeYear(const core::FileOps& ops = core::systemFileOps()) {
    std::ostringstream out, err;
    const bool done = core::closeYear("", 2025, kToday, kIn2026 + 3600, out, err, ops, kLogs);
    return {done, out.str(), err.str()};
}

std::string verified(const std::string& dir) {
    std::ostringstream out;
    core::printTripsVerify(dir, out);
    return out.str();
}

class TripsClose : public testing_support::TripLogTest {
protected:
    // Two trips of 2025, recorded then.
    void SetUp() override {
        TripLogTest::SetUp();
        add(tripOf(1, "2025-12-14", 35262, TripKind::Business, "Acme", "review"), kIn2025);
        add(tripOf(1, "2025-12-15", 35300, TripKind::Personal), kIn2025 + 60);
    }
};

TEST_F(TripsClose, TheYearsTripsGoIntoTheArchiveAndTheNewYearBeginsItsOwn) {
    const std::string trips = readFile("trips.csv");
    const Outcome o = closeYear();
    ASSERT_TRUE(o.done) << o.err;
    EXPECT_NE(o.out.find("; trips.csv archived."), std::string::npos) << o.out;
    EXPECT_EQ(readFile("2025/trips.csv"), trips);
    EXPECT_NE(readFile("2025/SHA256SUMS").find(core::sha256Hex(trips) + "  trips.csv\n"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat("2025/trips.csv", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    EXPECT_EQ(readFile("trips.csv"), linesOf("2025/trips.csv").front());  // the header alone
    EXPECT_EQ(verified("2025"), "trips: 2 lines, chain intact; every trip agrees with the history\n");
    // The new year's first trip starts from the odometer carried, numbered 1.
    EXPECT_EQ(add(tripOf(1, "2026-01-05", 35340, TripKind::Business, "Acme", "review"), kIn2026 + 7200), 1u);
    EXPECT_TRUE(testing_support::lastLineWithoutChain("trips.csv")
                    .starts_with("1,2026-01-05T14:00:00+00:00,1,Blue van,2026-01-05,35300,35340,40,0,business"));
    EXPECT_EQ(verified(""), "trips: 1 line, chain intact; every trip agrees with the history\n");
}

// Closed late: the trips recorded since stay in the live log, chained anew
// with their numbers; a correction there of a trip of the closed year is
// told, not taken for a change by hand.
TEST_F(TripsClose, ClosedLateTheTripsSinceAreCarriedOn) {
    add(tripOf(1, "2026-01-02", 35350, TripKind::Commute, "Office"), kIn2026);
    core::TripChanges changes;
    changes.kind = TripKind::Personal;
    changes.reason = "a private visit";
    correct(1, changes, kIn2026 + 60);
    const std::vector<std::string> before = linesOf("trips.csv");
    const Outcome o = closeYear();
    ASSERT_TRUE(o.done) << o.err;
    EXPECT_NE(o.out.find("; trips.csv archived, its 2 lines since carried on."), std::string::npos) << o.out;
    EXPECT_EQ(readFile("2025/trips.csv"), before[0] + before[1] + before[2]);
    const std::vector<std::string> live = linesOf("trips.csv");
    ASSERT_EQ(live.size(), 3u);
    for (std::size_t i : {1u, 2u})
        EXPECT_EQ(live[i].substr(0, live[i].rfind(',')), before[i + 2].substr(0, before[i + 2].rfind(',')));
    EXPECT_EQ(verified("2025"), "trips: 2 lines, chain intact; every trip agrees with the history\n");
    EXPECT_EQ(verified(""),
              "warning: trips.csv line 3 (trip 4): corrects 1, a trip of the year closed before it; the closed year's "
              "log holds it\n"
              "trips: 2 lines, chain intact; every trip agrees with the history\n");
    EXPECT_EQ(add(tripOf(1, "2026-01-05", 35400, TripKind::Personal), kIn2026 + 7200), 5u);
}

TEST_F(TripsClose, ALogThatDoesNotSplitAtTheYearsEndIsRefused) {
    add(tripOf(1, "2026-01-02", 35350, TripKind::Personal), kIn2026);
    std::vector<std::string> lines = linesOf("trips.csv");
    std::swap(lines[2], lines[3]);  // a 2025 line after one of 2026
    std::string text;
    for (const std::string& line : lines) text += line;
    testing_support::writeFile("trips.csv", text);
    const std::vector<std::string> before = files();
    const Outcome o = closeYear();
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.err, "pxm: cannot close 2025: trips.csv line 4 is of 2025, after a line of a later year\n");
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(std::filesystem::exists("2025"));
}

// The new year's log fails to be written: the close is undone, every file
// as it was.
TEST_F(TripsClose, AFailureWritingTheLogLeavesTheYearAsItWas) {
    const std::vector<std::string> before = files();
    core::FileOps ops = core::systemFileOps();
    ops.sync = [](int fd) {
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        char path[4096] = {};
        const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
        if (length > 0 && std::string(path, static_cast<std::size_t>(length)).ends_with(".trips.csv.closing"))
            return errno = ENOSPC, -1;
        return ::fsync(fd);
    };
    const Outcome o = closeYear(ops);
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.err, "pxm: cannot close 2025: writing the new year failed: Disk full: .trips.csv.closing; nothing has "
                     "changed\n");
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(std::filesystem::exists("2025"));
    EXPECT_FALSE(std::filesystem::exists(".trips.csv.closing"));
}

}  // namespace
