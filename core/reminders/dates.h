#pragma once
// Calendar arithmetic for reminders: days and months added with the
// month's end kept in bounds, and a date as a person reads it. Day
// numbers and dates as YYYY-MM-DD are core/numbers/calendar.h's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/numbers/calendar.h"

namespace core {

inline CalendarDate addDays(CalendarDate date, int64_t days) { return dateOfDay(dayNumber(date) + days); }

// `months` months after `date` (before it when negative): the same day of
// the month, or that month's last day when it is shorter, so 31 January
// plus one month is 28 February, or 29 in a leap year.
CalendarDate addMonths(CalendarDate date, int64_t months);

// Whole months from `from` to `to`, counting month and year alone.
int64_t monthsBetween(CalendarDate from, CalendarDate to);

// "12 March", with the year when it is not that of `today`: "12 March 2027".
std::string spokenDate(CalendarDate date, CalendarDate today);

// The date a test or a look ahead takes for today: `pinned` (YYYY-MM-DD)
// when given and not empty, else the local date of `now`. Nothing when
// `pinned` is no date.
std::optional<CalendarDate> reminderToday(const char* pinned, std::time_t now);

}  // namespace core
