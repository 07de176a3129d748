#include "core/numbers/number_scan.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace core {

namespace {

// Exponents are clamped here: far beyond any finite double, yet small
// enough to write and parse safely.
constexpr long long kExponentClamp = 100000000;
// Significant digits kept: more than the 768 that can decide the nearest
// double; past them only whether one was not 0 matters.
constexpr size_t kKeptDigits = 800;
// Powers of ten of the leading digit beyond which any number is infinite or
// rounds to 0 as a double.
constexpr long long kInfinitePower = 309;
constexpr long long kZeroPower = -400;
// Integers of this many digits, and powers of ten up to the last here, are
// exact doubles.
constexpr size_t kExactDigits = 15;
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr long long kExactPower = std::size(kExactPowers) - 1;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

}  // namespace

NumberScan::Rules typedNumberRules(Separators seps) {
    // Only punctuation can stand in for the point: a digit, blank, letter,
    // sign or "&" already means something to the parse.
    const char c = seps.decimal;
    const bool usable = std::ispunct(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '&';
    return {true, true, usable ? c : '.'};
}

void NumberScan::feed(std::string_view text) {
    for (char c : text) {
        if (phase_ == Phase::Ended) return;
        ++taken_;
        if (rules_.skipBlanks && isBlank(c)) continue;
        take(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
}

void NumberScan::take(char c) {
    switch (phase_) {
        case Phase::Sign:
            if (c == '+' || c == '-') {
                negative_ = c == '-';
                phase_ = Phase::AfterSign;
                return;
            }
            [[fallthrough]];
        case Phase::AfterSign:
            if (rules_.allowRadix && c == '&') {
                phase_ = Phase::Radix;
                radix_ = true;
                return;
            }
            phase_ = Phase::Mantissa;
            return mantissa(c);
        case Phase::Radix:
            phase_ = Phase::RadixDigits;
            if (c == 'H') base_ = 16;
            if (c == 'H' || c == 'O') return;
            [[fallthrough]];
        case Phase::RadixDigits:
            if (const int d = digitValue(c); d < base_) radixValue_ = radixValue_ * base_ + d;
            else phase_ = Phase::Ended;
            return;
        case Phase::Mantissa:
            return mantissa(c);
        case Phase::ExponentSign:
            phase_ = Phase::ExponentDigits;
            if (c == '+' || c == '-') {
                exponentNegative_ = c == '-';
                return;
            }
            [[fallthrough]];
        case Phase::ExponentDigits:
            if (isDigit(c)) {
                exponentGiven_ = true;
                exponent_ = std::min(exponent_ * 10 + (c - '0'), kExponentClamp);
            } else {
                phase_ = Phase::Ended;
            }
            return;
        case Phase::Ended:
            return;
    }
}

void NumberScan::mantissa(char c) {
    if (isDigit(c)) {
        ++digits_;
        if (!point_) ++integerDigits_;
        if (firstSignificant_ == 0 && c != '0') firstSignificant_ = digits_;
        if (firstSignificant_ == 0) return;
        if (significant_.size() < kKeptDigits) significant_ += c;
        else droppedNonZero_ = droppedNonZero_ || c != '0';
    } else if ((c == '.' || c == rules_.otherPoint) && !point_) {
        point_ = true;
    } else if (digits_ > 0 && (c == 'E' || c == 'D')) {
        phase_ = Phase::ExponentSign;
    } else {
        phase_ = Phase::Ended;
    }
}

// The nearest double to the mantissa times ten to the exponent; beyond the
// double range, infinity or 0.
double NumberScan::decimal() const {
    if (firstSignificant_ == 0) return 0.0;
    // The power of ten of the first significant digit.
    const long long power = static_cast<long long>(integerDigits_) - static_cast<long long>(firstSignificant_) +
                            (exponentNegative_ ? -exponent_ : exponent_);
    if (power >= kInfinitePower) return std::numeric_limits<double>::infinity();
    if (power < kZeroPower) return 0.0;
    if (valueDigits_ == significant_.size() && valueDropped_ == droppedNonZero_ && valuePower_ == power) return value_;
    if (const auto exact = exactProduct(power)) return *exact;
    // d.ddd[1]e<power>: a 1 where the dropped digits were not all 0 keeps
    // the rounding they decide.
    std::string text(1, significant_[0]);
    text += '.';
    text.append(significant_, 1);
    if (droppedNonZero_) text += '1';
    text += 'e';
    text += std::to_string(power);
    double value = 0;
    const auto converted = std::from_chars(text.data(), text.data() + text.size(), value);
    if (converted.ec == std::errc::result_out_of_range)
        value = power >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    value_ = value;
    valueDigits_ = significant_.size();
    valueDropped_ = droppedNonZero_;
    valuePower_ = power;
    return value;
}

// Few digits times a power of ten that both are exact doubles: one
// multiplication or division rounds the exact value once, to the nearest
// double, as the full conversion does.
std::optional<double> NumberScan::exactProduct(long long power) const {
    if (droppedNonZero_ || significant_.size() > kExactDigits) return std::nullopt;
    const long long scale = power + 1 - static_cast<long long>(significant_.size());
    if (scale < -kExactPower || scale > kExactPower) return std::nullopt;
    uint64_t digits = 0;
    for (char c : significant_) digits = digits * 10 + static_cast<uint64_t>(c - '0');
    const auto whole = static_cast<double>(digits);
    return scale >= 0 ? whole * kExactPowers[scale] : whole / kExactPowers[-scale];
}

ParsedNumber NumberScan::result() const {
    ParsedNumber parsed;
    if (radix_) {
        parsed.value = radixValue_;
        parsed.plainInteger = true;
    } else {
        parsed.value = digits_ > 0 ? decimal() : 0.0;
        parsed.plainInteger = !point_ && !exponentGiven_;
    }
    // No negative zero: "-0" is plain 0.
    if (negative_ && parsed.value != 0) parsed.value = -parsed.value;
    return parsed;
}

}  // namespace core
