/*
 * Checks that the decimal and thousands separators come from the locale settings in the
 * environment, with LC_ALL before LC_NUMERIC before LANG, and that numbers in vehicle files keep
 * their point regardless. Environment variables are set through a guard that restores them, and
 * cases whose locale is not installed are skipped.
 */
#include "core/numbers/locale.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "core/vehicles/data_file.h"
#include "support/temp_dir.h"

namespace {

// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may no longer be valid after
        // setenv changes the variable.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable, which is not the same as setting it to an empty text.
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // The pointer is kept without a copy, so the name must outlive the object; the callers pass
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Tries to load the locale as a separate object, which leaves the locale of the process alone.
bool installed(const char* name) {
    locale_t loc = newlocale(LC_ALL_MASK, name, locale_t{});
    if (loc) freelocale(loc);
    return loc != locale_t{};
}

struct Case {
    const char* label;
    const char* lcAll;
    const char* lcNumeric;
    const char* lang;
    const char* needs;  // a locale the case uses, to skip when it is not installed
    char decimal;
    char thousands;
};

// GoogleTest finds this by its name and argument type and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class SystemSeparators : public testing::TestWithParam<Case> {};

TEST_P(SystemSeparators, FollowTheNumericLocale) {
    const Case& c = GetParam();
    if (c.needs && !installed(c.needs))
        GTEST_SKIP() << c.needs << " is not installed (localedef -i " << std::string(c.needs, 5)
                     << " -f UTF-8 " << c.needs << ")";
    // The three variables are set or cleared together, so the settings of whoever runs the tests
    // have no influence. There is no setlocale call here: systemSeparators has to look at the
    // environment itself.
    ScopedEnv all("LC_ALL", c.lcAll), numeric("LC_NUMERIC", c.lcNumeric), lang("LANG", c.lang);
    const core::Separators seps = core::systemSeparators();
    EXPECT_EQ(seps.decimal, c.decimal);
    EXPECT_EQ(seps.thousands, c.thousands);
}

constexpr const char* kDe = "de_DE.UTF-8";

// Separators are single characters, so the narrow no-break space is expected as a plain space and
// the right quote as an apostrophe. A locale that does not exist gives the same result as C.
// Labels become part of the test names and must be unique, made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Locales, SystemSeparators,
    testing::Values(
        // C names no thousands separator: the comma stands in.
        Case{"C", "C", nullptr, nullptr, nullptr, '.', ','},
        Case{"NothingSet", nullptr, nullptr, nullptr, nullptr, '.', ','},
        Case{"German", kDe, nullptr, nullptr, kDe, ',', '.'},
        Case{"LcNumericBeatsLang", nullptr, kDe, "C", kDe, ',', '.'},
        Case{"LangAlone", nullptr, nullptr, kDe, kDe, ',', '.'},
        Case{"LcAllBeatsLcNumeric", "C", kDe, kDe, kDe, '.', ','},
        Case{"MissingLocale", "xx_XX.UTF-8", nullptr, nullptr, nullptr, '.', ','},
        // Multibyte separators: the narrow no-break space and the right quote.
        Case{"French", "fr_FR.UTF-8", nullptr, nullptr, "fr_FR.UTF-8", ',', ' '},
        Case{"Swiss", "de_CH.UTF-8", nullptr, nullptr, "de_CH.UTF-8", '.', '\''}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

// The program runs with the user's locale set for the whole process. A typed
// number takes the country's decimal separator; the data files are written
// and read with a point whatever the locale.
struct TypedCase {
    const char* label;
    const char* locale;
    double typed;  // "7,9" as typed into an entry box
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.label; }

class TypedNumbers : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedNumbers, FollowTheCountryButDataFilesDoNot) {
    const TypedCase& c = GetParam();
    if (!installed(c.locale))
        GTEST_SKIP() << c.locale << " is not installed (localedef -i " << std::string(c.locale, 5)
                     << " -f UTF-8 " << c.locale << ")";
    ScopedEnv all("LC_ALL", c.locale);
    // Copied, since a later setlocale call may overwrite the text it returned. It is needed at the
    // end to put the locale back.
    const std::string before = setlocale(LC_ALL, nullptr);
    ASSERT_NE(setlocale(LC_ALL, ""), nullptr);
    const core::Separators seps = core::systemSeparators();
    // In the C locale the comma is no decimal separator and the number stops there, giving 7. A
    // point is accepted as decimal in the German case too, where it is the thousands separator.
    EXPECT_EQ(core::parseTypedNumber("7,9", seps), c.typed);
    EXPECT_EQ(core::parseTypedNumber("7.9", seps), 7.9);

    testing_support::ScopedTempDir dir;
    core::writeTyped("VEH.001", "Van", {1234.56f, 2.5f, 0.4f, 1e9f, 0, 0, 0});
    EXPECT_EQ(testing_support::readFile("VEH.001"), "\"Van\",1234.56,2.5,.4,1E+09,0,0,0\r\n");
    // The comma still separates fields under a German locale: 7.9 is one value, rounded to 8, and
    // 7,9 are two.
    testing_support::writeFile("VEH.002", "\"Van\",7.9,7,9,0,0,0,0\r\n");
    core::VehicleRecord read;
    core::readRecord("VEH.002", read);
    EXPECT_EQ(read, (core::VehicleRecord{"Van", 8, 7, 9, 0, 0, 0, 0}));
    setlocale(LC_ALL, before.c_str());
}

INSTANTIATE_TEST_SUITE_P(Locales, TypedNumbers,
                         testing::Values(TypedCase{"C", "C", 7}, TypedCase{"German", kDe, 7.9},
                                         TypedCase{"French", "fr_FR.UTF-8", 7.9}),
                         [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.label); });

}  // namespace
