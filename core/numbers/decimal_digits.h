#pragma once
// Decimal digits of a double, exact or rounded half up, and the compact text
// form built from them (no zero before the point, exponent beyond a limit).
#include <string>

namespace core::detail {

// A magnitude as the digits d1..dn, without leading or trailing zeros, of
// which the first `point` stand before the decimal point (`point` may be
// zero, negative or more than n). Zero has no digits.
struct DecimalDigits {
    std::string digits;
    int point = 0;
};

// The exact decimal expansion of |value|; `value` must be finite.
DecimalDigits exactDigits(double value);

// The first `count` significant digits (count may be <= 0), rounded up when
// the first dropped digit is 5 or more, with trailing zeros removed.
DecimalDigits roundSignificant(DecimalDigits number, int count);

// Rounded half up to `decimals` places after the point.
DecimalDigits roundDecimals(DecimalDigits number, int decimals);

// Compact text: plain digits while the number fits `limit` digits on both
// sides (the power of ten of the last digit and of the digit after the
// first lie within +-limit), otherwise d1.d2..dn, `exponentLetter`, sign and
// an exponent of at least two digits. No zero before the point; "0" for zero.
std::string compactText(const DecimalDigits& number, bool negative, int limit,
                        char exponentLetter);

}  // namespace core::detail
