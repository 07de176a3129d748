/*
 * Handles reminder dates by running month number: addMonths turns year and month into one count
 * and back, then clamps the day.
 */
#include "core/reminders/dates.h"


namespace core {
namespace {

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

}  // namespace

CalendarDate addMonths(CalendarDate d, int64_t months) {
    // Months since January of year 0: December 2026 plus 3 is 24323 + 3 = 24326, so year 2027,
    // month 3.
    const int64_t index = int64_t{d.year} * 12 + (d.month - 1) + months;
    // Integer division truncates towards zero, so a negative index is shifted by 11 to round down:
    // -1 gives year -1, month 12.
    const int year = static_cast<int>(index >= 0 ? index / 12 : (index - 11) / 12);
    const int month = static_cast<int>(index - int64_t{year} * 12) + 1;
    const int last = daysInMonth(year, month);
    return {year, month, d.day < last ? d.day : last};
}

int64_t monthsBetween(CalendarDate from, CalendarDate to) {
    return (int64_t{to.year} - from.year) * 12 + (to.month - from.month);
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
