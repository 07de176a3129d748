/*
 * Breaks a moment down into local calendar fields, or writes it as text with its UTC offset.
 */
#include "core/numbers/calendar.h"

#include <cstdio>

namespace core {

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
    // The sign is printed on its own, so hours and minutes come from the magnitude: -12600 seconds
    // is -210 minutes and gives -03:30.
    const long magnitude = offset < 0 ? -offset : offset;
    std::snprintf(text + length, sizeof text - length, "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return text;
}

}  // namespace core
