/*
 * Pins down how numbers are read from text, narrowed to 32-bit integers and floats, and written
 * back as text for typed fields, a calculator, pictures and report columns. The tests are mostly
 * tables run through one function, and no state passes between them. Doubles are compared with
 * exact equality, so a result one unit off in the last place fails. Rounding differs by function:
 * toInt32 sends halves to the even neighbour, while the formatters send them away from zero.
 */
#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/numbers/picture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using core::Separators;

// Serves both as the expected value of a parse that overflows and as an input that conversions and
// formatters have to handle.
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ParseCase {
    const char* text;
    double value;
    // True as long as the part read has no point and no complete exponent: "1E" stops before the E
    // and stays true, "1E3" is false although its value is whole, and text without a number is
    // true with value 0.
    bool plainInteger;
};

// Blanks are skipped even between digits, and the parse stops at the first character that cannot
// continue the number, so "1 2 . 5" is 12.5 and "1.2.3" is 1.2. An ampersand starts hexadecimal
// with H, octal with O or with nothing: "&178" stops at the 8 and gives 1 * 8 + 7 = 15.
TEST(NumberParseTest, LeadingNumber) {
    const ParseCase cases[] = {
        {"", 0, true},
        {"abc", 0, true},
        {"42", 42, true},
        {"+7", 7, true},
        {"-0", 0, true},
        {" \t\r\n42", 42, true},
        {"1 234", 1234, true},
        {"- 5", -5, true},
        {"1 2 . 5", 12.5, false},
        {"1,234", 1, true},
        {"12abc", 12, true},
        {"1.2.3", 1.2, false},
        {".5", 0.5, false},
        {"-.5", -0.5, false},
        {"12.", 12, false},
        {".", 0, false},
        {"12.5%", 12.5, false},
        {"2.5&", 2.5, false},
        {"1E3", 1000, false},
        {"1e3", 1000, false},
        {"1D3", 1000, false},
        {"2.5d-2", 0.025, false},
        {"1E+2", 100, false},
        {"1E", 1, true},
        {"1E+", 1, true},
        {"1 E - 2", 0.01, false},
        {"&HFF", 255, true},
        {"&hff", 255, true},
        {"&H1a2G", 0x1a2, true},
        {"&O17", 15, true},
        {"&17", 15, true},
        {"&178", 15, true},
        {"-&H10", -16, true},
        {"&H", 0, true},
        {"&9", 0, true},
        // Correctly rounded to the nearest double.
        {"0.1", 0.1, false},
        {"123456789012345678901234567890", 123456789012345678901234567890.0, true},
        {"2.2250738585072011e-308", 2.2250738585072011e-308, false},
        {"9007199254740993", 9007199254740992.0, true},
        // Beyond the double range.
        {"1e400", kInf, false},
        {"-1D400", -kInf, false},
        {"1e-400", 0, false},
        {"1E99999999999999999999999", kInf, false},
        {"0.00000000000000000000001E-99999999999999999999", 0, false},
        {"0E99999999999999999999", 0, false},
    };
    for (const auto& c : cases) {
        const auto parsed = core::parseLeadingNumberDetailed(c.text);
        EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(parsed.plainInteger, c.plainInteger) << '"' << c.text << '"';
        // Negative zero compares equal to zero, so the sign bit is tested apart: "-0" has to come
        // back as positive zero.
        EXPECT_FALSE(std::signbit(parsed.value) && parsed.value == 0) << '"' << c.text << '"';
        EXPECT_EQ(core::parseLeadingNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

// Digits and exponent must be weighed together before anything overflows or vanishes. A point, 400
// zeros and a 1 make 1e-401, far below the smallest double, yet E400 brings it to 0.1.
TEST(NumberParseTest, LongDigitStrings) {
    EXPECT_EQ(core::parseLeadingNumber(std::string(400, '9')), kInf);
    EXPECT_EQ(core::parseLeadingNumber("1" + std::string(300, '0')), 1e300);
    EXPECT_EQ(core::parseLeadingNumber("." + std::string(400, '0') + "1E400"), 0.1);
    EXPECT_EQ(core::parseLeadingNumber("1" + std::string(400, '0') + "E-400"), 1.0);
    EXPECT_EQ(core::parseLeadingNumber("1" + std::string(2000, '0') + "E-2000"), 1.0);
    EXPECT_EQ(core::parseLeadingNumber("0." + std::string(1000, '0') + "1E1001"), 1.0);
    EXPECT_EQ(core::parseLeadingNumber(std::string(1000, '0') + "7"), 7.0);
    // 2^53 + 1 lies halfway between two doubles: halves go to the even one,
    // and a digit far past the others still tips the rounding up.
    EXPECT_EQ(core::parseLeadingNumber("9007199254740993"), 9007199254740992.0);
    // The last 1 stands 901 places after the point and puts the value just above the halfway mark,
    // so it rounds up to ...994 where the bare ...993 goes down.
    EXPECT_EQ(core::parseLeadingNumber("9007199254740993." + std::string(900, '0') + "1"), 9007199254740994.0);
    // Stays below ...993, the halfway mark, however many nines follow, so it rounds down.
    EXPECT_EQ(core::parseLeadingNumber("9007199254740992." + std::string(1000, '9')), 9007199254740992.0);
    // The same number as the one ending in 1 above, written without a point: the 901 extra digits
    // are undone by E-901.
    EXPECT_EQ(core::parseLeadingNumber("9007199254740993" + std::string(900, '0') + "1E-901"), 9007199254740994.0);
}

// Typed numbers under the separators of C, de_DE and fr_FR (whose narrow
// no-break space arrives as a blank): the decimal comma counts as a point
// where the country writes one, "." always does.
TEST(TypedNumberTest, CountrysDecimalSeparatorIsAPoint) {
    // The decimal separator comes first in the braces, the grouping one second.
    const Separators c{'.', ','}, german{',', '.'}, french{',', ' '};
    const struct {
        const char* text;
        double inC, inGerman, inFrench;
    } cases[] = {
        {"7,9", 7, 7.9, 7.9},
        {"35300,7", 35300, 35300.7, 35300.7},
        {"7.9", 7.9, 7.9, 7.9},
        {"-,5", 0, -0.5, -0.5},
        {",5", 0, 0.5, 0.5},
        {"1 234,5", 1234, 1234.5, 1234.5},
        {"1,5E2", 1, 150, 150},
        {"1,2,3", 1, 1.2, 1.2},     // a second point ends the number
        {"1.2,3", 1.2, 1.2, 1.2},
        {"1,2.3", 1, 1.2, 1.2},
        {"1.000", 1, 1, 1},         // "." stays a point, never grouping
        {"&H1,8", 1, 1, 1},         // hexadecimal has no fraction
        {"12,abc", 12, 12, 12},
        {"", 0, 0, 0},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(core::parseTypedNumber(k.text, c), k.inC) << '"' << k.text << "\" in C";
        EXPECT_EQ(core::parseTypedNumber(k.text, german), k.inGerman) << '"' << k.text << "\" in de_DE";
        EXPECT_EQ(core::parseTypedNumber(k.text, french), k.inFrench) << '"' << k.text << "\" in fr_FR";
        // The data files' reading never changes with the country.
        EXPECT_EQ(core::parseLeadingNumber(k.text), k.inC) << '"' << k.text << '"';
    }
}

// A separator that already means something to the parse cannot take the
// point's place.
TEST(TypedNumberTest, OnlyPunctuationStandsInForThePoint) {
    // Digits, exponent letters, signs, the ampersand and the blank keep their own meaning: with
    // '5' as separator "152" is still 152, not 1.2, and with a blank "1 5" is 15. The apostrophe
    // has no other role, so "1'5" is 1.5.
    const struct {
        char decimal;
        const char* text;
        double value;
    } cases[] = {
        {'5', "152", 152},
        {'E', "1E2", 100},
        {'-', "1-5", 1},
        {'+', "1+5", 1},
        {'&', "1&5", 1},
        {' ', "1 5", 15},
        {'\'', "1'5", 1.5},
    };
    for (const auto& k : cases)
        EXPECT_EQ(core::parseTypedNumber(k.text, {k.decimal, ','}), k.value) << '"' << k.text << '"';
}

TEST(NumberToInt32Test, RoundsHalvesToEvenWithinRange) {
    const struct {
        double value;
        std::optional<int32_t> expected;
    } cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {35300.0, 35300},
        {-17.0, -17},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {-0.5, 0},
        {1.5, 2},
        {0.49999999999999994, 0},
        {2.5000000000000004, 3},
        {-7.6, -8},
        {1234.56, 1235},
        {2147483647.0, 2147483647},
        {2147483647.4, 2147483647},
        {2147483647.5, std::nullopt},
        {2147483648.0, std::nullopt},
        {-2147483648.0, INT32_MIN},
        {-2147483648.5, INT32_MIN},
        {-2147483648.6, std::nullopt},
        {-2147483649.0, std::nullopt},
        {1e300, std::nullopt},
        {kInf, std::nullopt},
        {-kInf, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(core::toInt32(c.value), c.expected) << c.value;
}

TEST(NumberToSingleTest, RoundsToNearestAndOverflowsToInfinity) {
    // A float holds 24 significant bits, so 2^24 + 1 lies halfway between two floats and goes to
    // the even one.
    EXPECT_EQ(core::toSingle(16777217.0), 16777216.0f);
    EXPECT_EQ(core::toSingle(20000001.0), 20000000.0f);
    EXPECT_EQ(core::toSingle(1234.56), 1234.56f);
    EXPECT_EQ(core::toSingle(FLT_MAX), FLT_MAX);
    // Just below the midpoint between FLT_MAX and 2^128, so it still rounds down; the next case is
    // that midpoint and becomes infinity.
    EXPECT_EQ(core::toSingle(0x1.fffffefffffffp127), FLT_MAX);
    EXPECT_EQ(core::toSingle(0x1.ffffffp127), std::numeric_limits<float>::infinity());
    EXPECT_EQ(core::toSingle(-1e39), -std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(core::toSingle(std::nan(""))));
}

// Trailing zeros and the zero before the point are dropped. Seven digits before the point still
// print plainly, eight call for an exponent. Among small values .0001234 fits in seven decimal
// places, while 0.012345678 rounds to 0.01234568, needs eight and gets an exponent.
TEST(TypedFormTest, SevenSignificantDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1234.56f, "1234.56"},
        {0.25f, ".25"},
        {-0.5f, "-.5"},
        {150000.25f, "150000.3"},
        {1234567.5f, "1234568"},
        {1234568.5f, "1234569"},  // the exact half rounds up, not to even
        {1299999.5f, "1300000"},
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {987654321.0f, "9.876543E+08"},
        {0.0001234f, ".0001234"},
        {0.012345678f, "1.234568E-02"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {2.5f, "2.5"},
        {-5.0f, "-5"},
        {0.1f, ".1"},
        {1.5e-10f, "1.5E-10"},
        {3e38f, "3E+38"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::typedForm(c.value), c.text) << c.value;
}

// Rounding to 15 digits hides binary residue: 0.1 + 0.2 is slightly above 0.3 and shows ".3". 1e15
// has 16 digits and so switches to the D exponent.
TEST(CalculatorTextTest, FifteenDigitsAndDExponent) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {8, "8"},
        {0.5, ".5"},
        {-2.25, "-2.25"},
        {1.0 / 3, ".333333333333333"},
        {2.0 / 3, ".666666666666667"},
        {0.1 + 0.2, ".3"},
        {0.9999999999999999, "1"},
        {220, "220"},
        {0, "0"},
        {-0.0, "0"},
        {999999999999999, "999999999999999"},
        {1e15, "1D+15"},
        {1e16, "1D+16"},
        {123456789012345678.0, "1.23456789012346D+17"},
        {-1.5e100, "-1.5D+100"},
        {1e-5, ".00001"},
        {1.5e-15, "1.5D-15"},
        {1e-20, "1D-20"},
        {kInf, "Overflow"},
        {std::nan(""), "Overflow"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::calculatorText(c.value), c.text) << c.value;
}

// Reads back what calculatorText writes, with D or E as exponent letter. Unlike parseLeadingNumber
// it gives 0 for "&H10", and "Overflow" comes back as 0.
TEST(CalculatorValueTest, LongestLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},
        {"Overflow", 0},
        {"8", 8},
        {"005", 5},
        {"-2.25", -2.25},
        {"0.", 0},
        {".333", 0.333},
        {"2.5.5", 2.5},
        {"1D+16", 1e16},
        {"1.5D-15", 1.5e-15},
        {"2E3", 2000},
        {"1D", 1},
        {"&H10", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(core::calculatorValue(c.text), c.value) << '"' << c.text << '"';
    // The round trip keeps only the 15 digits shown, so the result is not 1.0 / 3 again.
    EXPECT_EQ(core::calculatorValue(core::calculatorText(1.0 / 3)), 0.333333333333333);
}

// A # shows a digit only where there is one, a 0 forces one: 5 in "00" is "05", and 0 in "###" is
// nothing. Numbers longer than the picture are written in full, a minus goes ahead of the dollar
// sign, and a value that rounds to zero loses its minus.
TEST(PictureTest, Formats) {
    const Separators german{',', '.'};
    const struct {
        double value;
        const char* picture;
        Separators seps;
        const char* text;
    } cases[] = {
        {0, "$###,###,##0.00", {}, "$0.00"},
        {1234, "$###,###,##0.00", {}, "$1,234.00"},
        {12000000, "$###,###,##0.00", {}, "$12,000,000.00"},
        {2147483647, "$###,###,##0.00", {}, "$2,147,483,647.00"},
        {-5, "$###,###,##0.00", {}, "-$5.00"},
        {-1234567, "$###,###,##0.00", {}, "-$1,234,567.00"},
        {0.005, "$###,###,##0.00", {}, "$0.01"},
        {1234, "$###,###,##0.00", german, "$1.234,00"},
        {1234567, "###,###,###,##0", {}, "1,234,567"},
        {1234567, "###,###,###,##0", german, "1.234.567"},
        {123456789012.0, "###,###,###,##0", {}, "123,456,789,012"},
        {1e22, "###,###,###,##0", {}, "10,000,000,000,000,000,000,000"},
        {0, "###,###,###,##0", {}, "0"},
        {-20000000, "###,###,###,##0", {}, "-20,000,000"},
        {0, "###", {}, ""},
        {0.4, "###", {}, ""},
        {-0.4, "###", {}, ""},
        {0.5, "###", {}, "1"},
        {2.5, "###", {}, "3"},
        {12.5, "###", {}, "13"},
        {-12.5, "###", {}, "-13"},
        {60, "###", {}, "60"},
        {100, "###", {}, "100"},
        {12345, "###", {}, "12345"},
        {1.5, "#.#", {}, "1.5"},
        {1.5, "#.#", german, "1,5"},
        {1.25, "#.#", {}, "1.3"},
        {5, "00", {}, "05"},
        {kInf, "###", {}, "Overflow"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::formatPicture(c.value, c.picture, c.seps), c.text)
            << c.value << " in " << c.picture;
    }
    // 301 digits and the minus sign.
    EXPECT_EQ(core::formatPicture(-1e300, "0").size(), 302u);  // every digit of the exact value
}

// The field is ten characters wide and filled with blanks on the left. Text that does not fit is
// kept whole behind a percent sign: "-$99999.00" has exactly ten characters, "-$100000.00" has
// eleven.
TEST(ReportFieldTest, MoneyField) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234, "  $1234.00"},
        {0, "     $0.00"},
        {-5, "    -$5.00"},
        {1300, "  $1300.00"},
        {999999, "$999999.00"},
        {-99999, "-$99999.00"},
        {-100000, "%-$100000.00"},
        {1234567, "%$1234567.00"},
        {static_cast<double>(static_cast<float>(20000001)), "%$20000000.00"},
        {static_cast<double>(static_cast<float>(2147483647)), "%$2147483648.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::reportMoneyField(c.value), c.text) << c.value;
}

// Two characters wide, with the width judged after rounding: 99.4 becomes "99", but 99.5 becomes
// 100 and gets the percent sign for overflow. A minus takes up one of the two places.
TEST(ReportFieldTest, PercentField) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, " 0"}, {5, " 5"}, {12.5, "13"}, {25, "25"}, {1234.0 / 5000 * 100, "25"}, {99.4, "99"},
        {99.5, "%100"}, {100, "%100"}, {-9, "-9"}, {-9.6, "%-10"}, {-10, "%-10"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::reportPercentField(c.value), c.text) << c.value;
}

// A blank stands where the minus would be, and one more follows the number.
TEST(ReportFieldTest, PlainNumber) {
    EXPECT_EQ(core::plainNumber(1234), " 1234 ");
    EXPECT_EQ(core::plainNumber(-5), "-5 ");
    EXPECT_EQ(core::plainNumber(0), " 0 ");
    EXPECT_EQ(core::plainNumber(INT32_MAX), " 2147483647 ");
    // The magnitude of INT32_MIN does not fit an int32_t, so the sign cannot be split off by
    // negating in that type.
    EXPECT_EQ(core::plainNumber(INT32_MIN), "-2147483648 ");
}

}  // namespace
