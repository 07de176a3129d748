/*
 * Converts a trip reading from text and tells how recording a trip went, keeping messages on
 * standard error so that standard output carries the line's number alone.
 */
#include "app/outputs/trip_line.h"

#include <charconv>
#include <iostream>
#include <limits>

namespace app::outputs {

std::optional<int32_t> readingOf(const char* what, const std::string& digits) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Both tests are needed: 2147483648 sets an error, while 12a stops at the letter without one.
    if (error == std::errc() && end == digits.data() + digits.size()) return value;
    std::cerr << "pxm: the " << what << " " << digits << " does not fit the whole miles pxm keeps (at most "
              << std::numeric_limits<int32_t>::max() << ")\n";
    return std::nullopt;
}

bool toldOf(const core::TripResult& result) {
    // Warnings come first and are told even when a refusal follows.
    for (const std::string& warning : result.warnings) std::cerr << "pxm: warning: " << warning << '\n';
    if (!result.done()) {
        std::cerr << "pxm: " << result.refusal << '\n';
        return false;
    }
    std::cout << result.number << '\n';
    return true;
}

}  // namespace app::outputs
