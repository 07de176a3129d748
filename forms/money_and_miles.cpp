/*
 * Formats amounts for display through fixed pictures with the caller's separators, and narrows
 * 64-bit sums to 32 bits, giving nothing when they do not fit.
 */
#include "core/numbers/picture.h"
#include "forms/money_and_miles.h"

#include <limits>

namespace forms {

std::string moneyText(double dollars, core::Separators seps) {
    return core::formatPicture(dollars, "$###,###,##0.00", seps);
}

std::string milesText(double miles, core::Separators seps) {
    return core::formatPicture(miles, "###,###,###,##0", seps);
}

std::optional<int32_t> fitInt32(int64_t value) {
    // Both limits still fit: 2147483647 is returned, 2147483648 gives nothing.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

void refuseTooLarge(toolkit::Desktop& tk) { tk.msgBox("Number is too large, nothing was changed.", 0, ""); }

}  // namespace forms
