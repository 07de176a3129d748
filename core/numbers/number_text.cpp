// The two compact text forms of numbers: the data files' typed form and the
// calculator's display.
#include "core/numbers/number_text.h"

#include <cmath>

#include "core/numbers/decimal_digits.h"

namespace core {

std::string typedForm(float value) {
    if (!std::isfinite(value)) return "Overflow";
    const auto number = detail::roundSignificant(detail::exactDigits(value), 7);
    return detail::compactText(number, std::signbit(value), 7, 'E');
}

std::string calculatorText(double value) {
    if (!std::isfinite(value)) return "Overflow";
    const auto number = detail::roundSignificant(detail::exactDigits(value), 15);
    return detail::compactText(number, std::signbit(value), 15, 'D');
}

}  // namespace core
