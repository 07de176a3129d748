// Dates as the trip log reads and writes them.
#include "core/numbers/calendar.h"

#include <gtest/gtest.h>

namespace {

TEST(Calendar, DatesReadOnlyWhenTheyAreDays) {
    struct Case {
        const char* text;
        std::optional<core::CalendarDate> date;
    };
    const Case cases[] = {
        {"2026-03-07", core::CalendarDate{2026, 3, 7}},
        {"2024-02-29", core::CalendarDate{2024, 2, 29}},
        {"2000-02-29", core::CalendarDate{2000, 2, 29}},
        {"1900-02-29", std::nullopt},
        {"2025-02-29", std::nullopt},
        {"2026-04-31", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026-3-7", std::nullopt},
        {"2026-03-07 ", std::nullopt},
        {"+026-03-07", std::nullopt},
        {"", std::nullopt},
    };
    // Each accepted text must also come back unchanged from isoDate, which fixes the zero padding
    // in both directions. 1900-02-29 is refused because a century year is a leap year only when
    // 400 divides it, as it does 2000.
    for (const Case& c : cases) {
        EXPECT_EQ(core::parseIsoDate(c.text), c.date) << c.text;
        if (c.date) {
            EXPECT_EQ(core::isoDate(*c.date), c.text);
        }
    }
}

TEST(Calendar, DaysBetweenDatesAndMomentsOfTimestamps) {
    EXPECT_EQ(core::dayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(core::dayNumber({2026, 3, 7}) - core::dayNumber({2026, 2, 27}), 8);
    EXPECT_EQ(core::dayNumber({2025, 1, 1}) - core::dayNumber({2024, 1, 1}), 366);
    EXPECT_EQ(core::dayNumber({1969, 12, 31}), -1);
    // These three texts name one moment: 14:05:09 at +01:00 is an hour earlier in UTC, and
    // 09:35:09 at -03:30 is three and a half hours later, so both give 13:05:09. A text without an
    // offset is refused.
    EXPECT_EQ(core::parseTimestamp("2026-03-07T13:05:09+00:00"), std::time_t{1772888709});
    EXPECT_EQ(core::parseTimestamp("2026-03-07T14:05:09+01:00"), std::time_t{1772888709});
    EXPECT_EQ(core::parseTimestamp("2026-03-07T09:35:09-03:30"), std::time_t{1772888709});
    EXPECT_EQ(core::parseTimestamp("2026-03-07T13:05:09"), std::nullopt);
    EXPECT_EQ(core::parseTimestamp("2026-03-07T25:05:09+00:00"), std::nullopt);
}

}  // namespace
