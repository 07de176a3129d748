/*
 * Converts between calendar dates, day counts, time_t moments and their ISO texts. Day arithmetic
 * goes through dayNumber() and dateOfDay(), which need no time zone; only the two local functions
 * ask the C library for one. Parsing checks the fixed layout first, then the digits, then the
 * ranges, so that table lookups and day counts see only real dates. parseTimestamp() builds on
 * parseIsoDate() and dayNumber().
 */
#include "core/numbers/calendar.h"

#include <cstdio>

namespace core {
namespace {

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// 2000 and 2024 are leap years, 1900 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The number of the `count` digits at `from`; -1 unless all are digits.
int digitsAt(std::string_view text, size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

// The month must be 1 to 12, since it indexes the table; callers here check it first.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isRealDate(CalendarDate d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= daysInMonth(d.year, d.month);
}

// The civil-from-days algorithm and its inverse, in eras of 400 years.
int64_t dayNumber(CalendarDate d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    const int64_t y = d.month <= 2 ? d.year - 1 : d.year;
    // Division truncates towards zero; the shift by 399 makes negative years round down, so
    // yearOfEra stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    // Days since 1 March: January is month 10 in this count, so 1 January gives (153 * 10 + 2) / 5
    // = 306.
    const int64_t dayOfYear = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 is the count at 1970-01-01, which therefore gives 0.
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate dateOfDay(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing by 365. On the era's last day, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month counted from March as 0, so 10 and 11 are January and February, which get their year
    // back below.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

std::string isoDate(CalendarDate d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::optional<CalendarDate> parseIsoDate(std::string_view text, std::string* why) {
    auto refuse = [&](std::string reason) -> std::optional<CalendarDate> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // The length is tested first, which keeps the fixed positions read here and by digitsAt()
    // inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return refuse("YYYY-MM-DD");
    const CalendarDate d{digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2)};
    if (d.year < 0 || d.month < 0 || d.day < 0) return refuse("YYYY-MM-DD");
    if (d.year < 1) return refuse("no year 0");
    // Must come before the day check, which uses the month as a table index.
    if (d.month < 1 || d.month > 12) return refuse("no month " + std::to_string(d.month));
    if (d.day < 1 || d.day > daysInMonth(d.year, d.month))
        return refuse(std::string(kMonthNames[d.month - 1]) + " " + std::to_string(d.year) + " has " +
                      std::to_string(daysInMonth(d.year, d.month)) + " days");
    return d;
}

std::optional<std::time_t> parseTimestamp(std::string_view text) {
    if (text.size() != 25 || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[22] != ':' ||
        (text[19] != '+' && text[19] != '-'))
        return std::nullopt;
    const std::optional<CalendarDate> date = parseIsoDate(text.substr(0, 10));
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    const int offsetHours = digitsAt(text, 20, 2), offsetMinutes = digitsAt(text, 23, 2);
    // Second 60, a leap second, is accepted and counts as the first second of the next minute.
    if (!date || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60 || offsetHours < 0 ||
        offsetMinutes < 0 || offsetMinutes > 59)
        return std::nullopt;
    // The sign covers hours and minutes alike: -03:30 is -12600 seconds. Subtracting the offset
    // leads to UTC, so 14:05:09+01:00 is 13:05:09.
    const int64_t offset = (offsetHours * 60 + offsetMinutes) * 60 * (text[19] == '-' ? -1 : 1);
    return static_cast<std::time_t>(dayNumber(*date) * 86400 + hour * 3600 + minute * 60 + second - offset);
}

CalendarDate localDate(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string localTimestamp(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff / 60;
    // Splitting the magnitude keeps the sign out of both parts: -210 minutes becomes "-03:30".
    const long magnitude = offset < 0 ? -offset : offset;
    std::snprintf(text + length, sizeof text - length, "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return text;
}

}  // namespace core
