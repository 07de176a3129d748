// Picture formats of the entry forms and the printed report's fields.
#include "core/numbers/picture.h"

#include <algorithm>
#include <cmath>

#include "core/numbers/decimal_digits.h"

namespace core {
namespace {

bool isPlaceholder(char c) { return c == '#' || c == '0'; }

// `body` right-aligned in `width` columns, or "%" and the whole body when it
// does not fit.
std::string fitField(std::string body, size_t width) {
    if (body.size() > width) return '%' + body;
    return std::string(width - body.size(), ' ') + body;
}

}  // namespace

std::string formatPicture(double value, std::string_view picture, Separators seps) {
    if (!std::isfinite(value)) return "Overflow";

    // Split the picture: literal prefix, integer placeholders (with any
    // grouping commas and literals among them), then the decimal part.
    const size_t pointAt = picture.find('.');
    const bool hasPoint = pointAt != std::string_view::npos;
    const std::string_view integerPart = picture.substr(0, pointAt);
    const std::string_view decimalPart = hasPoint ? picture.substr(pointAt + 1) : std::string_view{};
    const size_t firstPlaceholder = std::min(integerPart.find_first_of("#0"), integerPart.size());
    const std::string_view prefix = integerPart.substr(0, firstPlaceholder);
    const std::string_view integerPlaces = integerPart.substr(firstPlaceholder);
    const bool grouping = integerPlaces.find(',') != std::string_view::npos;
    const int decimals = static_cast<int>(std::count_if(decimalPart.begin(), decimalPart.end(), isPlaceholder));

    const auto number = detail::roundDecimals(detail::exactDigits(value), decimals);
    const std::string& d = number.digits;
    const int n = static_cast<int>(d.size());
    std::string integerDigits;
    if (number.point > 0) {
        integerDigits = d.substr(0, std::min(number.point, n)) + std::string(std::max(number.point - n, 0), '0');
    }
    std::string fractionDigits(decimals, '0');
    for (int i = 0; i < decimals; ++i) {
        const int at = number.point + i;
        if (at >= 0 && at < n) fractionDigits[i] = d[at];
    }

    // Integer digits fill the placeholders from the right; digits left over
    // go in front of the leftmost placeholder.
    std::string reversed;
    int shown = 0;
    auto putDigit = [&](char digit) {
        if (grouping && shown > 0 && shown % 3 == 0) reversed += seps.thousands;
        reversed += digit;
        ++shown;
    };
    size_t remaining = integerDigits.size();
    for (auto it = integerPlaces.rbegin(); it != integerPlaces.rend(); ++it) {
        if (isPlaceholder(*it)) {
            if (remaining > 0) {
                putDigit(integerDigits[--remaining]);
            } else if (*it == '0') {
                putDigit('0');
            }
        } else if (*it != ',') {
            reversed += *it;
        }
    }
    while (remaining > 0) putDigit(integerDigits[--remaining]);

    std::string text = value < 0 && !d.empty() ? "-" : "";
    text += prefix;
    text.append(reversed.rbegin(), reversed.rend());
    if (hasPoint) {
        // "0" decimals always show; "#" decimals only up to the last non-zero digit.
        int keep = static_cast<int>(fractionDigits.find_last_not_of('0') + 1);
        int place = 0;
        for (char c : decimalPart) {
            if (c == '0') keep = std::max(keep, place + 1);
            if (isPlaceholder(c)) ++place;
        }
        text += seps.decimal;
        place = 0;
        for (char c : decimalPart) {
            if (!isPlaceholder(c)) {
                text += c;
            } else if (place++ < keep) {
                text += fractionDigits[place - 1];
            }
        }
    }
    return text;
}

std::string reportMoneyField(double value) { return fitField(formatPicture(value, "$0.00"), 10); }

std::string reportPercentField(double value) { return fitField(formatPicture(value, "0"), 2); }

std::string plainNumber(int32_t value) {
    const int64_t wide = value;
    return (wide < 0 ? "-" : " ") + std::to_string(wide < 0 ? -wide : wide) + ' ';
}

}  // namespace core
