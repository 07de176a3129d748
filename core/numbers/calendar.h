#pragma once
// Dates and times as the program shows them: a calendar date, the local
// date of a moment, a moment in local ISO 8601.
#include <ctime>
#include <string>

namespace core {

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    bool operator==(const CalendarDate&) const = default;
};

// The local date of `when` (TZ as the process has it).
CalendarDate localDate(std::time_t when);

// Local time in ISO 8601 with its offset from UTC: 2026-03-07T14:05:09+01:00.
std::string localTimestamp(std::time_t when);

}  // namespace core
