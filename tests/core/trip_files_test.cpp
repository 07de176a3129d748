// trips.csv and the two files a trip changes with it: failures undone,
// interruptions completed, and trip logs that were edited by hand, torn,
// planted as links or replaced by what is no file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "core/files/file_failure.h"
#include "core/trips/trip_log.h"
#include "core/trips/trip_save.h"
#include "core/trips/trips_listing.h"
#include "core/trips/trips_verify.h"
#include "core/vehicles/closed_year.h"
#include "support/as_nobody.h"
#include "support/failure_of.h"
#include "support/trip_log_fixture.h"

namespace {

using core::TripKind;
using testing_support::failureOf;
using testing_support::kTripsNow;
using testing_support::linesOf;
using testing_support::readFile;
using testing_support::tripOf;
using testing_support::writeFile;

struct SimulatedCrash {};

core::TripEntry acme(const char* date, int32_t end) {
    return tripOf(1, date, end, TripKind::Business, "Acme", "review");
}

std::string listed() {
    std::ostringstream out, err;
    EXPECT_TRUE(core::printTrips("", std::nullopt, core::ListingLayout::Csv, out, err)) << err.str();
    return out.str();
}

std::string verified() {
    std::ostringstream out;
    core::printTripsVerify("", out);
    return out.str();
}

class TripFiles : public testing_support::TripLogTest {};

// The write calls of one trip: its line, the vehicle file, the history
// line. Whichever fails, the three files stay as they were.
TEST_F(TripFiles, AFailedStepUndoesTheStepsBeforeIt) {
    add(acme("2026-03-05", 35262), kTripsNow - 86400);
    const std::vector<std::string> before = files();
    struct Fault {
        const char* what;
        int call;  // the write that fails, from 0
        std::string failure;
    };
    const Fault faults[] = {
        {"the trip line", 0, "Disk full: trips.csv"},
        {"the vehicle file", 1, "Disk full: VEH.001"},
        {"the history line", 2, "Disk full: history.csv"},
    };
    for (const Fault& f : faults) {
        core::FileOps ops = core::systemFileOps();
        ops.write = [calls = 0, fail = f.call](int fd, const void* data, std::size_t size) mutable -> ssize_t {
            return calls++ == fail ? (errno = ENOSPC, -1) : ::write(fd, data, size);
        };
        std::string failure;
        try {
            core::addTrip("", acme("2026-03-06", 35300), kTripsNow, ops);
        } catch (const core::DataFileError& e) {
            failure = e.failure() + ": " + e.file();
        }
        EXPECT_EQ(failure, f.failure) << f.what;
        EXPECT_EQ(files(), before) << f.what;
    }
    // Nothing is left behind to book later.
    EXPECT_EQ(add(acme("2026-03-06", 35300)), 2u);
    EXPECT_EQ(verified(), "trips: 2 lines, chain intact; every trip agrees with the history\n");
}

// Killed after the trip line, or after the vehicle file too: the next trip
// books the one before it first, and says so.
TEST_F(TripFiles, AnInterruptedTripIsBookedByTheNextOne) {
    for (int crashAt : {1, 2}) {
        SCOPED_TRACE(crashAt == 1 ? "before the vehicle file" : "before the history line");
        for (const char* name : {"trips.csv", "history.csv"}) std::remove(name);
        writeFile("VEH.001", testing_support::kBlueVanLine);
        core::FileOps ops = core::systemFileOps();
        ops.write = [calls = 0, crashAt](int fd, const void* data, std::size_t size) mutable -> ssize_t {
            if (calls++ == crashAt) throw SimulatedCrash{};
            return ::write(fd, data, size);
        };
        EXPECT_THROW(core::addTrip("", acme("2026-03-05", 35262), kTripsNow - 60, ops), SimulatedCrash);
        EXPECT_EQ(linesOf("trips.csv").size(), 2u);
        const core::TripResult next = core::addTrip("", acme("2026-03-06", 35300), kTripsNow);
        EXPECT_EQ(next.refusal, "");
        ASSERT_FALSE(next.warnings.empty());
        EXPECT_EQ(next.warnings[0],
                  "trip line 1 (2026-03-07T11:59:00+00:00), cut short by an interruption, is booked now into VEH.001 "
                  "and history.csv");
        EXPECT_EQ(readFile("VEH.001"), "\"Blue van\",1234,56,789,4600,1200,35300,5800\r\n");
        EXPECT_EQ(linesOf("history.csv").size(), 3u);
        EXPECT_EQ(verified(), "trips: 2 lines, chain intact; every trip agrees with the history\n");
    }
}

// A line cut short by a crash is no trip: it is skipped, warned of, and
// cut off by the next append.
TEST_F(TripFiles, ATornLastLineIsSkippedAndCutOff) {
    add(acme("2026-03-05", 35262), kTripsNow - 60);
    const std::string whole = readFile("trips.csv");
    writeFile("trips.csv", whole + "2,2026-03-07T12:00:00+00:00,1,Blue van,2026-03-0");
    EXPECT_EQ(core::TripLog("trips.csv").lines().size(), 1u);
    EXPECT_EQ(verified(), "warning: trips.csv line 3: torn last line (a crash during the append), skipped\n"
                          "trips: 1 line, chain intact; every trip agrees with the history\n");
    EXPECT_EQ(add(acme("2026-03-06", 35300)), 2u);
    EXPECT_EQ(linesOf("trips.csv").size(), 3u);
    EXPECT_EQ(readFile("trips.csv").substr(0, whole.size()), whole);
    EXPECT_EQ(verified(), "trips: 2 lines, chain intact; every trip agrees with the history\n");
}

// A line changed by hand so that it no longer reads as a trip (a distance
// that is not end less start) is left out of the log, and named.
TEST_F(TripFiles, ALineEditedBeyondReadingIsLeftOut) {
    add(acme("2026-03-05", 35262), kTripsNow - 60);
    add(tripOf(1, "2026-03-06", 35292, TripKind::Personal));
    std::vector<std::string> lines = linesOf("trips.csv");
    lines[1].replace(lines[1].find(",62,"), 4, ",99,");
    writeFile("trips.csv", lines[0] + lines[1] + lines[2]);
    const std::string csv = listed();
    EXPECT_EQ(csv.find("\r\n1,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n2,2026-03-06,1,Blue van,personal,35262,35292,30"), std::string::npos) << csv;
    EXPECT_NE(verified().find("trips.csv line 2: not a trip line: changed outside pxm"), std::string::npos);
}

TEST_F(TripFiles, WhatIsNoFileIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo("trips.csv", 0600), 0);
    EXPECT_EQ(failureOf([&] { core::addTrip("", acme("2026-03-05", 35262), kTripsNow); }), "Path/File access error");
    std::ostringstream out, err;
    EXPECT_FALSE(core::printTrips("", std::nullopt, core::ListingLayout::Csv, out, err));
    EXPECT_EQ(err.str(), "pxm: Path/File access error: trips.csv\n");
    EXPECT_EQ(verified(), "trips.csv: not a regular file\ntrips: 0 lines; 1 problem found\n");
    EXPECT_EQ(readFile("VEH.001"), testing_support::kBlueVanLine);
    EXPECT_FALSE(testing_support::fileExists("history.csv"));
    EXPECT_TRUE(std::filesystem::is_fifo("trips.csv"));
    std::filesystem::remove("trips.csv");
    std::filesystem::create_directory("trips.csv");
    EXPECT_EQ(failureOf([&] { core::addTrip("", acme("2026-03-05", 35262), kTripsNow); }), "Path/File access error");
    EXPECT_EQ(readFile("VEH.001"), testing_support::kBlueVanLine);
}

// As root in a directory others may write: a trip log planted as a link by
// another user, or one leading to another user's file, is neither read nor
// written.
TEST_F(TripFiles, LinksOfAnotherUserAreRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of another user need root";
    ASSERT_EQ(::chmod(".", 0777), 0);
    std::filesystem::create_directory("elsewhere");
    writeFile("elsewhere/nobodys.csv", "");
    ASSERT_EQ(::chown("elsewhere/nobodys.csv", testing_support::kNobody, testing_support::kNobody), 0);
    EXPECT_EQ(testing_support::asNobody(
                  [] { return std::string(::symlink("elsewhere/planted.csv", "trips.csv") == 0 ? "made" : "failed"); }),
              "made");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(failureOf([&] { core::addTrip("", acme("2026-03-05", 35262), kTripsNow); }), "Permission denied");
        EXPECT_EQ(failureOf([] { core::TripLog("trips.csv"); }), "Permission denied");
        EXPECT_FALSE(testing_support::fileExists("elsewhere/planted.csv"));
        EXPECT_EQ(readFile("elsewhere/nobodys.csv"), "");
        EXPECT_EQ(readFile("VEH.001"), testing_support::kBlueVanLine);
        std::filesystem::remove("trips.csv");
        std::filesystem::create_symlink("elsewhere/nobodys.csv", "trips.csv");  // root's, to nobody's file
    }
    ASSERT_EQ(::chmod(".", 0700), 0);
}

// Nothing is recorded, nor an interrupted trip booked, in a closed year.
TEST_F(TripFiles, NothingIsRecordedInAClosedYear) {
    core::FileOps ops = core::systemFileOps();
    ops.write = [calls = 0](int fd, const void* data, std::size_t size) mutable -> ssize_t {
        if (calls++ == 1) throw SimulatedCrash{};
        return ::write(fd, data, size);
    };
    EXPECT_THROW(core::addTrip("", acme("2026-03-05", 35262), kTripsNow, ops), SimulatedCrash);
    const std::string trips = readFile("trips.csv");
    writeFile(core::kClosedMark, "2025\n");
    const core::TripResult result = core::addTrip("", acme("2026-03-05", 35300), kTripsNow);
    EXPECT_EQ(result.refusal, core::closedYearRefusal(2025));
    EXPECT_EQ(core::settleInterruptedTrip(""), std::nullopt);
    EXPECT_EQ(readFile("trips.csv"), trips);
    EXPECT_EQ(readFile("VEH.001"), testing_support::kBlueVanLine);
    EXPECT_FALSE(testing_support::fileExists("history.csv"));
}

}  // namespace
