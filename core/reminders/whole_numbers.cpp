/*
 * Turns decimal text with an optional minus sign into a 32-bit number, or gives the reason it
 * cannot.
 */
#include "core/reminders/whole_numbers.h"

namespace core {

std::optional<int32_t> wholeNumber(std::string_view text, int32_t least, std::string* why) {
    auto refuse = [&](const char* reason) -> std::optional<int32_t> {
        if (why) *why = reason;
        return std::nullopt;
    };
    const bool negative = text.starts_with('-');
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return refuse("not a whole number");
    int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        // 2147483648 gets through here because -2147483648 fits in 32 bits; the check after the
        // sign refuses the positive one. Stopping early also keeps a long digit string from
        // overflowing value.
        if (value > int64_t{INT32_MAX} + 1) return refuse("more than 32 bits");
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return refuse("more than 32 bits");
    if (value < least) return refuse(least > 0 ? "0 or below" : "below 0");
    return static_cast<int32_t>(value);
}

}  // namespace core
