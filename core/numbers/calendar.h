#pragma once
// Dates and times as the program shows them: a calendar date, the local
// date of a moment, a moment in local ISO 8601; days counted between
// dates, dates read and written as YYYY-MM-DD.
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

// The local date of `when` (TZ as the process has it).
CalendarDate localDate(std::time_t when);

// Local time in ISO 8601 with its offset from UTC: 2026-03-07T14:05:09+01:00.
std::string localTimestamp(std::time_t when);

// The moment a local time as localTimestamp writes it stands for, its
// offset from UTC taken into account; nothing for other text.
std::optional<std::time_t> parseTimestamp(std::string_view text);

int daysInMonth(int year, int month);

// True for a date of the calendar, years 1 to 9999.
bool isRealDate(CalendarDate date);

// Days since 1970-01-01 (negative before it), and back.
int64_t dayNumber(CalendarDate date);
CalendarDate dateOfDay(int64_t day);

// "2026-03-12".
std::string isoDate(CalendarDate date);

// A date written YYYY-MM-DD. Nothing, with the reason in `why` when given,
// for any other text or a day the month does not have ("February 2026 has
// 28 days").
std::optional<CalendarDate> parseIsoDate(std::string_view text, std::string* why = nullptr);

}  // namespace core
