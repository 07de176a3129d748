#include "core/numbers/number_scan.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using core::NumberScan;

bool sameValue(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const std::vector<std::string>& texts() {
    static const std::vector<std::string> all = {
        "", "12", " - 1 2 . 5 e 3x", "&H1f", "-&o17 9", "&", "1.5.5", "1e", "1e+", ".e5", "+-3", "7,9", "1 000",
        "0.000123D-2", "12345678901234567890123", std::string(1500, '3') + "E-1490",
        "0." + std::string(900, '0') + "25E901", "9007199254740993." + std::string(900, '0') + "1",
    };
    return all;
}

// Fed in any pieces, or a character at a time with its value asked for
// after each, a scan ends where the whole text's parse ends; a copy taken
// anywhere goes on as the original would.
TEST(NumberScan, PiecesAndCopiesReadAsTheWholeText) {
    for (const NumberScan::Rules rules : {NumberScan::Rules{}, core::typedNumberRules({',', '.'}),
                                          NumberScan::Rules{false, false, '.'}}) {
        for (const std::string& text : texts()) {
            NumberScan whole(rules);
            whole.feed(text);
            NumberScan stepwise(rules);
            for (size_t at = 0; at < text.size(); ++at) {
                NumberScan prefix(rules);
                prefix.feed(std::string_view(text).substr(0, at));
                ASSERT_TRUE(sameValue(stepwise.result().value, prefix.result().value)) << text << " at " << at;
                NumberScan copy = stepwise;
                copy.feed(std::string_view(text).substr(at));
                ASSERT_TRUE(sameValue(copy.result().value, whole.result().value)) << text << " copied at " << at;
                ASSERT_EQ(copy.result().plainInteger, whole.result().plainInteger) << text;
                stepwise.feed(std::string_view(text).substr(at, 1));
            }
            EXPECT_TRUE(sameValue(stepwise.result().value, whole.result().value)) << text;
        }
    }
    NumberScan scan({});
    scan.feed("12x34");
    EXPECT_TRUE(scan.ended());
    EXPECT_EQ(scan.taken(), 3u);
    EXPECT_EQ(scan.result().value, 12);
}

// Every value is the double nearest the text, as std::from_chars reads it:
// at the edges of what fits a double exactly (15 and 16 digits, powers of
// ten to 22 and past it, halfway cases) and over random numbers of up to
// 17 digits with a point anywhere and an exponent.
TEST(NumberScan, ValuesAreTheNearestDouble) {
    std::vector<std::string> cases = {
        "0", "7", "007", "100", "1.50", "999999999999999", "9999999999999999", "123456789012345e7",
        "123456789012345e8", "1e22", "1e23", "9e22", "1e-22", "1e-23", "3e-22", "123456789012345e-22",
        "123456789012345e-23", "0.1", "0.3", "2.675", "9007199254740993", "9007199254740992",
        "900719925474099.3", "4503599627370497.5", "0.000000000000000000000000000001", "1.7976931348623157e308",
        "4.9e-324", "35300,7", "12.",
    };
    std::mt19937 random(23);
    for (int n = 0; n < 20000; ++n) {
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string text;
        for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + random() % 10);
        if (random() % 2 == 0) text.insert(random() % (text.size() + 1), ".");
        if (random() % 2 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        cases.push_back(text);
    }
    for (const std::string& text : cases) {
        NumberScan scan({});
        scan.feed(text);
        double wanted = 0;
        std::from_chars(text.data(), text.data() + text.size(), wanted);
        ASSERT_TRUE(sameValue(scan.result().value, wanted)) << text << " reads " << scan.result().value;
    }
}

}  // namespace
