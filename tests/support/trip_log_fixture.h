#pragma once
// A data directory for the trip log's tests: the Blue van in slot 1, the
// clock at 2026-03-07 12:00 UTC, trips recorded with core::addTrip.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/trips/trip_save.h"
#include "support/sample_data.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace testing_support {

// 2026-03-07 12:00:00 UTC.
inline constexpr std::time_t kTripsNow = 1772884800;

inline core::TripEntry tripOf(int slot, const char* date, int32_t end, core::TripKind kind, std::string to = "",
                              std::string purpose = "", std::optional<int32_t> start = std::nullopt) {
    core::TripEntry e;
    e.slot = slot;
    e.date = *core::parseIsoDate(date);
    e.start = start;
    e.end = end;
    e.kind = kind;
    e.to = std::move(to);
    e.purpose = std::move(purpose);
    return e;
}

// The lines of `file`, each with its line end.
inline std::vector<std::string> linesOf(const std::string& file) {
    const std::string text = readFile(file);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lf = text.find('\n', at);
        const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The last line of `file` without its chain value and line end; "" for none.
inline std::string lastLineWithoutChain(const std::string& file) {
    const std::vector<std::string> lines = linesOf(file);
    if (lines.size() < 2) return "";
    const std::string& line = lines.back();
    return line.substr(0, line.rfind(','));
}

class TripLogTest : public ::testing::Test {
protected:
    ScopedTempDir dir;
    ScopedTimeZone zone{"UTC0"};

    void SetUp() override { writeFile("VEH.001", kBlueVanLine); }

    // Records `entry`; the test fails unless it was recorded.
    uint32_t add(const core::TripEntry& entry, std::time_t now = kTripsNow) {
        const core::TripResult result = core::addTrip("", entry, now);
        EXPECT_EQ(result.refusal, "");
        return result.number;
    }
    uint32_t correct(uint32_t number, const core::TripChanges& changes, std::time_t now = kTripsNow) {
        const core::TripResult result = core::correctTrip("", number, changes, now);
        EXPECT_EQ(result.refusal, "");
        return result.number;
    }
    // The three files as they stand.
    std::vector<std::string> files() const {
        return {readFile("trips.csv"), readFile("VEH.001"), readFile("history.csv")};
    }
};

}  // namespace testing_support
