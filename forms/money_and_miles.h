#pragma once
// What the expense, mileage and statistics forms share: the money and miles
// formats, how long an amount box's text may grow, the int32 range check
// for typed amounts and sums, and the answer to a number that does not fit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/numbers/numbers.h"
#include "toolkit/desktop.h"

namespace forms {

// "$1,234.00" with the system's separators.
std::string moneyText(double dollars, core::Separators seps);

// "1,234,567" with the system's thousands separator.
std::string milesText(double miles, core::Separators seps);

// The characters an amount or mileage box takes: more than any amount the
// forms can keep needs, with its sign, cents and blanks ("-2147483648.00"
// is 14). Typing or pasting more is refused, so reading the box at every
// key costs next to nothing.
constexpr size_t kAmountLength = 16;

// `value` when it lies in the int32 range. Sums of int32 values are formed
// in int64 and checked here, so no total ever wraps around.
std::optional<int32_t> fitInt32(int64_t value);

// Tells the user that a typed number or a total it leads to is too large.
void refuseTooLarge(toolkit::Desktop& tk);

}  // namespace forms
