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

// A picture taken apart: the literal prefix, the integer placeholders (with
// any grouping commas and literals among them), then the decimal part.
struct PictureParts {
    std::string_view prefix;
    std::string_view integerPlaces;
    std::string_view decimalPart;
    bool hasPoint = false;
    bool grouping = false;
    int decimals = 0;
};

PictureParts splitPicture(std::string_view picture) {
    const size_t pointAt = picture.find('.');
    const std::string_view integerPart = picture.substr(0, pointAt);
    const size_t firstPlaceholder = std::min(integerPart.find_first_of("#0"), integerPart.size());
    PictureParts parts;
    parts.hasPoint = pointAt != std::string_view::npos;
    parts.prefix = integerPart.substr(0, firstPlaceholder);
    parts.integerPlaces = integerPart.substr(firstPlaceholder);
    parts.decimalPart = parts.hasPoint ? picture.substr(pointAt + 1) : std::string_view{};
    parts.grouping = parts.integerPlaces.find(',') != std::string_view::npos;
    parts.decimals = static_cast<int>(std::count_if(parts.decimalPart.begin(), parts.decimalPart.end(), isPlaceholder));
    return parts;
}

// The digits before the point, none for a magnitude below one.
std::string integerDigitsOf(const detail::DecimalDigits& number) {
    const int n = static_cast<int>(number.digits.size());
    if (number.point <= 0) return {};
    return number.digits.substr(0, std::min(number.point, n)) + std::string(std::max(number.point - n, 0), '0');
}

// The first `decimals` digits after the point, zeros where the number has none.
std::string fractionDigitsOf(const detail::DecimalDigits& number, int decimals) {
    const int n = static_cast<int>(number.digits.size());
    std::string fraction(decimals, '0');
    for (int i = 0; i < decimals; ++i) {
        const int at = number.point + i;
        if (at >= 0 && at < n) fraction[i] = number.digits[at];
    }
    return fraction;
}

// The integer digits in the placeholders, filled from the right; digits left
// over go in front of the leftmost placeholder. A "0" placeholder without a
// digit shows 0, a "#" nothing; every third digit shown is grouped.
std::string integerText(const std::string& digits, const PictureParts& parts, char thousands) {
    std::string reversed;
    int shown = 0;
    auto putDigit = [&](char digit) {
        if (parts.grouping && shown > 0 && shown % 3 == 0) reversed += thousands;
        reversed += digit;
        ++shown;
    };
    size_t remaining = digits.size();
    for (auto it = parts.integerPlaces.rbegin(); it != parts.integerPlaces.rend(); ++it) {
        if (!isPlaceholder(*it)) {
            if (*it != ',') reversed += *it;
        } else if (remaining > 0) {
            putDigit(digits[--remaining]);
        } else if (*it == '0') {
            putDigit('0');
        }
    }
    while (remaining > 0) putDigit(digits[--remaining]);
    return {reversed.rbegin(), reversed.rend()};
}

// The decimal part after the separator: "0" decimals always show, "#"
// decimals only up to the last non-zero digit; literals stay where they are.
std::string fractionText(const std::string& fraction, std::string_view decimalPart) {
    int keep = static_cast<int>(fraction.find_last_not_of('0') + 1);
    int place = 0;
    for (char c : decimalPart) {
        if (c == '0') keep = std::max(keep, place + 1);
        if (isPlaceholder(c)) ++place;
    }
    std::string text;
    place = 0;
    for (char c : decimalPart) {
        if (!isPlaceholder(c)) {
            text += c;
        } else if (place++ < keep) {
            text += fraction[place - 1];
        }
    }
    return text;
}

}  // namespace

std::string formatPicture(double value, std::string_view picture, Separators seps) {
    if (!std::isfinite(value)) return "Overflow";
    const PictureParts parts = splitPicture(picture);
    const auto number = detail::roundDecimals(detail::exactDigits(value), parts.decimals);
    std::string text = value < 0 && !number.digits.empty() ? "-" : "";
    text += parts.prefix;
    text += integerText(integerDigitsOf(number), parts, seps.thousands);
    if (parts.hasPoint) {
        text += seps.decimal;
        text += fractionText(fractionDigitsOf(number, parts.decimals), parts.decimalPart);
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
