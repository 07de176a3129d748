#pragma once
// Calendar arithmetic for reminders: day numbers, months added with the
// month's end kept in bounds, dates read and written as YYYY-MM-DD, and a
// date as a person reads it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/numbers/calendar.h"

namespace core {

int daysInMonth(int year, int month);

// True for a date of the calendar, years 1 to 9999.
bool isRealDate(CalendarDate date);

// Days since 1970-01-01 (negative before it), and back.
int64_t dayNumber(CalendarDate date);
CalendarDate dateOfDay(int64_t day);

inline CalendarDate addDays(CalendarDate date, int64_t days) { return dateOfDay(dayNumber(date) + days); }

// `months` months after `date` (before it when negative): the same day of
// the month, or that month's last day when it is shorter, so 31 January
// plus one month is 28 February, or 29 in a leap year.
CalendarDate addMonths(CalendarDate date, int64_t months);

// Whole months from `from` to `to`, counting month and year alone.
int64_t monthsBetween(CalendarDate from, CalendarDate to);

// "2026-03-12".
std::string isoDate(CalendarDate date);

// A date written YYYY-MM-DD. Nothing, with the reason in `why` when given,
// for any other text or a day the month does not have ("February 2026 has
// 28 days").
std::optional<CalendarDate> parseIsoDate(std::string_view text, std::string* why = nullptr);

// "12 March", with the year when it is not that of `today`: "12 March 2027".
std::string spokenDate(CalendarDate date, CalendarDate today);

// The date a test or a look ahead takes for today: `pinned` (YYYY-MM-DD)
// when given and not empty, else the local date of `now`. Nothing when
// `pinned` is no date.
std::optional<CalendarDate> reminderToday(const char* pinned, std::time_t now);

}  // namespace core
