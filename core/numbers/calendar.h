#pragma once
// Dates and times as the program shows them: a calendar date, the local
// date of a moment, a moment in local ISO 8601.
#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace core {

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    auto operator<=>(const CalendarDate&) const = default;
};

// The days from 1970-01-01 to `date` (negative before it), in the
// proleptic Gregorian calendar: the difference of two is the days between.
int64_t dayNumber(CalendarDate date);

// "2026-03-07" as a date, when it is one: four digits, two, two, each
// part in its range, the day in its month.
std::optional<CalendarDate> parseIsoDate(std::string_view text);

// The date as "2026-03-07".
std::string isoDate(CalendarDate date);

// The moment a local time as localTimestamp writes it stands for, its
// offset from UTC taken into account; nothing for other text.
std::optional<std::time_t> parseTimestamp(std::string_view text);

// The local date of `when` (TZ as the process has it).
CalendarDate localDate(std::time_t when);

// Local time in ISO 8601 with its offset from UTC: 2026-03-07T14:05:09+01:00.
std::string localTimestamp(std::time_t when);

}  // namespace core
