#pragma once
// Numbers as the program reads and writes them: the leading-number parse
// used for everything typed and for data-file fields, conversion to int32,
// single-precision narrowing. The text forms numbers are shown in:
// number_text.h and picture.h.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The leading number of `text`: blanks, tabs, CR and LF skipped anywhere;
// optional sign; digits with one optional point; optional E or D exponent;
// &H hex, &O or & octal (a sign before "&" applies too). The rest is
// ignored; no number reads as 0. Beyond the double range: +-infinity or 0.
double parseLeadingNumber(std::string_view text);

// plainInteger: `text`'s leading number is written without point or
// exponent (a whole number as typed, hex and octal included), so an
// in-range value can be taken exactly.
struct ParsedNumber {
    double value = 0;
    bool plainInteger = false;
};
ParsedNumber parseLeadingNumberDetailed(std::string_view text);

struct Separators {
    char decimal = '.';
    char thousands = ',';
};

// What the user types: the leading-number parse, with the decimal separator
// of `seps` read as a point as well as "." (so "7,9" is 7.9 where the
// country writes a decimal comma). Everything else is as above: a grouping
// separator other than a blank ends the number. Data files never come here.
double parseTypedNumber(std::string_view text, Separators seps);

// Nearest whole number, halves to even; empty outside the int32 range
// (NaN included). Callers decide what an out-of-range value means.
std::optional<int32_t> toInt32(double value);

// Narrowing to single precision (round to nearest).
float toSingle(double value);

// The calculator's text to number: the longest leading number (sign,
// digits, point, E or D exponent); no number reads as 0.
double calculatorValue(std::string_view text);

}  // namespace core
