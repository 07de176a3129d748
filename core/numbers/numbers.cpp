// Reading numbers from text and converting them to the program's types.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "core/numbers/numbers.h"

namespace core {
namespace {

// Exponents are clamped here: far beyond any finite double, yet small
// enough to write and parse safely.
constexpr long long kExponentClamp = 100000000;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Walks over the text one character at a time, upper-cased, optionally
// stepping over blanks wherever they stand. '\0' marks the end.
class Reader {
public:
    Reader(std::string_view text, bool skipBlanks) : text_(text), skipBlanks_(skipBlanks) {}

    char peek() {
        if (skipBlanks_) {
            while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
        }
        if (pos_ >= text_.size()) return '\0';
        const char c = text_[pos_];
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    void take() { ++pos_; }

private:
    std::string_view text_;
    bool skipBlanks_;
    size_t pos_ = 0;
};

int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// The digits after "&": "H" hexadecimal, "O" or none octal.
double readRadix(Reader& in) {
    int base = 8;
    if (in.peek() == 'H') {
        base = 16;
        in.take();
    } else if (in.peek() == 'O') {
        in.take();
    }
    double value = 0;
    for (int d; (d = digitValue(in.peek())) < base; in.take()) value = value * base + d;
    return value;
}

// Nearest double to `mantissa` (digits with at most one point) times ten to
// `exponent`; beyond the double range, infinity or zero.
double decimalValue(const std::string& mantissa, long long exponent) {
    const std::string text = mantissa + 'e' + std::to_string(exponent);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc::result_out_of_range) return value;
    // Out of range: the power of ten of the leading digit decides.
    const size_t point = mantissa.find('.');
    const size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string::npos) return 0.0;
    const long long intDigits =
        static_cast<long long>(point == std::string::npos ? mantissa.size() : point);
    const long long lead = static_cast<long long>(first) < intDigits
                               ? intDigits - static_cast<long long>(first)
                               : intDigits - static_cast<long long>(first) + 1;
    return lead + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Sign, digits with one optional point, optional E or D exponent; with
// `allowRadix` also the "&" forms. `otherPoint` is read as a point too.
ParsedNumber readNumber(Reader& in, bool allowRadix, char otherPoint = '.') {
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.take();
    }
    ParsedNumber parsed;
    if (allowRadix && in.peek() == '&') {
        in.take();
        parsed.value = readRadix(in);
        parsed.plainInteger = true;
    } else {
        std::string mantissa;
        bool point = false;
        bool digits = false;
        for (char c = in.peek();; c = in.peek()) {
            if (isDigit(c)) {
                digits = true;
            } else if ((c == '.' || c == otherPoint) && !point) {
                point = true;
                c = '.';
            } else {
                break;
            }
            mantissa += c;
            in.take();
        }
        bool exponentGiven = false;
        long long exponent = 0;
        if (digits && (in.peek() == 'E' || in.peek() == 'D')) {
            in.take();
            bool exponentNegative = false;
            if (in.peek() == '+' || in.peek() == '-') {
                exponentNegative = in.peek() == '-';
                in.take();
            }
            for (; isDigit(in.peek()); in.take()) {
                exponentGiven = true;
                exponent = std::min(exponent * 10 + (in.peek() - '0'), kExponentClamp);
            }
            if (exponentNegative) exponent = -exponent;
        }
        parsed.value = digits ? decimalValue(mantissa, exponent) : 0.0;
        parsed.plainInteger = !point && !exponentGiven;
    }
    // No negative zero: "-0" is plain 0.
    if (negative && parsed.value != 0) parsed.value = -parsed.value;
    return parsed;
}

}  // namespace

ParsedNumber parseLeadingNumberDetailed(std::string_view text) {
    Reader in(text, true);
    return readNumber(in, true);
}

double parseLeadingNumber(std::string_view text) { return parseLeadingNumberDetailed(text).value; }

double parseTypedNumber(std::string_view text, Separators seps) {
    // Only punctuation can stand in for the point: a digit, blank, letter,
    // sign or "&" already means something to the parse.
    const char c = seps.decimal;
    const bool usable = std::ispunct(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '&';
    Reader in(text, true);
    return readNumber(in, true, usable ? c : '.').value;
}

double calculatorValue(std::string_view text) {
    Reader in(text, false);
    return readNumber(in, false).value;
}

std::optional<int32_t> toInt32(double value) {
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
