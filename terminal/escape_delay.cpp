/*
 * Parses the setting strictly as a decimal number; a value out of range gives the default, not the
 * nearest limit.
 */
#include "terminal/escape_delay.h"

#include <charconv>
#include <cstring>

namespace terminal {

int escapeDelayMs(const char* setting) {
    if (setting == nullptr) return kDefaultEscapeDelayMs;
    const char* end = setting + std::strlen(setting);
    int ms = 0;
    const auto [stop, error] = std::from_chars(setting, end, ms);
    // Stopping before the end rejects trailing text, as in "50ms".
    if (error != std::errc{} || stop != end || setting == end || ms < 0 || ms > kLongestEscapeDelayMs)
        return kDefaultEscapeDelayMs;
    return ms;
}

}  // namespace terminal
