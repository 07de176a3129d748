#include "core/reminders/dates.h"

#include <cstdio>

namespace core {
namespace {

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int digitsAt(std::string_view text, size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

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
    const int64_t y = d.month <= 2 ? d.year - 1 : d.year;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate dateOfDay(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

CalendarDate addMonths(CalendarDate d, int64_t months) {
    const int64_t index = int64_t{d.year} * 12 + (d.month - 1) + months;
    const int year = static_cast<int>(index >= 0 ? index / 12 : (index - 11) / 12);
    const int month = static_cast<int>(index - int64_t{year} * 12) + 1;
    const int last = daysInMonth(year, month);
    return {year, month, d.day < last ? d.day : last};
}

int64_t monthsBetween(CalendarDate from, CalendarDate to) {
    return (int64_t{to.year} - from.year) * 12 + (to.month - from.month);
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
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return refuse("YYYY-MM-DD");
    const CalendarDate d{digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2)};
    if (d.year < 0 || d.month < 0 || d.day < 0) return refuse("YYYY-MM-DD");
    if (d.year < 1) return refuse("no year 0");
    if (d.month < 1 || d.month > 12) return refuse("no month " + std::to_string(d.month));
    if (d.day < 1 || d.day > daysInMonth(d.year, d.month))
        return refuse(std::string(kMonthNames[d.month - 1]) + " " + std::to_string(d.year) + " has " +
                      std::to_string(daysInMonth(d.year, d.month)) + " days");
    return d;
}

std::string spokenDate(CalendarDate d, CalendarDate today) {
    std::string text = std::to_string(d.day) + " " + kMonthNames[d.month - 1];
    if (d.year != today.year) text += " " + std::to_string(d.year);
    return text;
}

std::optional<CalendarDate> reminderToday(const char* pinned, std::time_t now) {
    if (pinned == nullptr || *pinned == '\0') return localDate(now);
    return parseIsoDate(pinned);
}

}  // namespace core
