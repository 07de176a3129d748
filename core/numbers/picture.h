#pragma once
// Picture formats of the entry forms and the printed report's fields.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/numbers/numbers.h"

namespace core {

// Picture format of "#", "0", ",", "." and literal characters, with the
// grouping and decimal characters of `seps`. Rounds half away from zero to
// the picture's decimals; shows every integer digit; "-" goes in front
// (not for a value that rounds to zero). "Overflow" for infinity and NaN.
std::string formatPicture(double value, std::string_view picture, Separators seps = {});

// The printed report's fields. Money "$$#####.##": 10 columns, "%" and the
// whole value when it does not fit. Percent "##": 2 columns, likewise.
std::string reportMoneyField(double value);
std::string reportPercentField(double value);

// The printed report's plain number: sign position, digits, one blank.
std::string plainNumber(int32_t value);

}  // namespace core
