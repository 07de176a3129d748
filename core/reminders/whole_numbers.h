#pragma once
// Whole numbers as reminders.csv and the command line write them: decimal
// digits with an optional minus sign, within 32 bits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The value of `text`, at least `least` (0 or 1). Nothing, with the reason
// in `why` when given ("not a whole number", "more than 32 bits", "0 or
// below", "below 0"), for anything else.
std::optional<int32_t> wholeNumber(std::string_view text, int32_t least, std::string* why = nullptr);

}  // namespace core
