// Reading numbers from text and converting them to the program's types.
#include "core/numbers/numbers.h"

#include <cmath>
#include <limits>

#include "core/numbers/number_scan.h"

namespace core {

namespace {

ParsedNumber scanned(std::string_view text, NumberScan::Rules rules) {
    NumberScan scan(rules);
    scan.feed(text);
    return scan.result();
}

}  // namespace

ParsedNumber parseLeadingNumberDetailed(std::string_view text) { return scanned(text, {}); }

double parseLeadingNumber(std::string_view text) { return parseLeadingNumberDetailed(text).value; }

double parseTypedNumber(std::string_view text, Separators seps) { return scanned(text, typedNumberRules(seps)).value; }

double calculatorValue(std::string_view text) { return scanned(text, {false, false, '.'}).value; }

std::optional<int32_t> toInt32(double value) {
    // A whole number in range, as typed numbers mostly are, is itself.
    if (value >= -2147483648.0 && value <= 2147483647.0) {
        const auto whole = static_cast<int32_t>(value);
        if (whole == value) return whole;
    }
    if (!std::isfinite(value)) return std::nullopt;
    // value - floor(value) is exact, so the tie test is exact too.
    const double below = std::floor(value);
    const double fraction = value - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0)) rounded = below + 1;
    if (rounded < -2147483648.0 || rounded > 2147483647.0) return std::nullopt;
    return static_cast<int32_t>(rounded);
}

float toSingle(double value) {
    // From half an ulp above the largest float on, rounding gives infinity;
    // the cast itself is only defined inside the float range.
    constexpr double kOverflow = 0x1.ffffffp127;
    if (std::fabs(value) >= kOverflow) {
        return std::signbit(value) ? -std::numeric_limits<float>::infinity()
                                   : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

}  // namespace core
