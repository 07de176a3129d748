#pragma once
// Numbers as the program reads and writes them: the leading-number parse
// used for everything typed and for data-file fields, conversion to int32,
// single-precision narrowing, and the text forms numbers are shown in.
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

// Single-precision value in the typed form of the data files: 7 significant
// digits, no zero before the point, E+07 style beyond. Infinity and NaN
// give "Overflow".
std::string typedForm(float value);

// Calculator display text: 15 significant digits, "D" exponent beyond;
// "Overflow" for infinity and NaN.
std::string calculatorText(double value);

// The calculator's text to number: the longest leading number (sign,
// digits, point, E or D exponent); no number reads as 0.
double calculatorValue(std::string_view text);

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
