#include "core/numbers/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace core::detail {
namespace {

// Enough digits after the point of "%e" to hold the exact expansion of any
// double (at most 767 significant digits).
constexpr int kExactPrecision = 770;

void trimTrailingZeros(DecimalDigits& number) {
    const auto last = number.digits.find_last_not_of('0');
    number.digits.erase(last == std::string::npos ? 0 : last + 1);
    if (number.digits.empty()) number.point = 0;
}

}  // namespace

DecimalDigits exactDigits(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude < 0x1p63 && std::trunc(magnitude) == magnitude) {
        // Whole numbers, the common case (totals, miles): their digits directly.
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(magnitude)).ptr;
        DecimalDigits number;
        number.digits.assign(buffer, end);
        if (number.digits == "0") return {};
        number.point = static_cast<int>(number.digits.size());
        trimTrailingZeros(number);
        return number;
    }
    // glibc prints the exact binary value. Only digits and the exponent are
    // read, so the locale's decimal point does not matter.
    char buffer[kExactPrecision + 32];
    std::snprintf(buffer, sizeof buffer, "%.*e", kExactPrecision, std::fabs(value));
    DecimalDigits number;
    const char* p = buffer;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') number.digits += *p;
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    number.digits.erase(0, number.digits.find_first_not_of('0'));
    number.point = exponent + 1;
    trimTrailingZeros(number);
    return number;
}

DecimalDigits roundSignificant(DecimalDigits number, int count) {
    if (count >= static_cast<int>(number.digits.size())) return number;
    if (count < 0) return {};
    const bool roundUp = number.digits[count] >= '5';
    number.digits.resize(count);
    if (roundUp) {
        int i = count - 1;
        for (; i >= 0 && number.digits[i] == '9'; --i) number.digits[i] = '0';
        if (i >= 0) {
            ++number.digits[i];
        } else {
            // Carry out of the first digit: 99.9 -> 100, or 0.5 kept to no
            // digits -> 1 in the next place up.
            number.digits = "1";
            ++number.point;
        }
    }
    trimTrailingZeros(number);
    return number;
}

DecimalDigits roundDecimals(DecimalDigits number, int decimals) {
    // Saturate so that huge `point` values cannot overflow the sum.
    const long long count = static_cast<long long>(number.point) + decimals;
    const int digits = static_cast<int>(number.digits.size());
    return roundSignificant(std::move(number), count > digits ? digits : static_cast<int>(count));
}

std::string compactText(const DecimalDigits& number, bool negative, int limit,
                        char exponentLetter) {
    if (number.digits.empty()) return "0";
    const std::string& d = number.digits;
    const int n = static_cast<int>(d.size());
    const int lastPower = number.point - n;
    std::string text = negative ? "-" : "";
    if (std::abs(lastPower) > limit || number.point > limit) {
        text += d[0];
        if (n > 1) text += '.' + d.substr(1);
        const int exponent = number.point - 1;
        char tail[16];
        std::snprintf(tail, sizeof tail, "%c%c%02d", exponentLetter, exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        text += tail;
    } else if (number.point >= 1) {
        if (number.point >= n) {
            text += d + std::string(number.point - n, '0');
        } else {
            text += d.substr(0, number.point) + '.' + d.substr(number.point);
        }
    } else {
        text += '.' + std::string(-number.point, '0') + d;
    }
    return text;
}

}  // namespace core::detail
