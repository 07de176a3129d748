#include "core/text/terminal_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(TerminalSafe, ControlCharactersAreQuotedTheShellsWay) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"", ""},
        {"/home/ann/cars", "/home/ann/cars"},
        {"it's a \\ path", "it's a \\ path"},                // nothing to quote: as it is
        {"Caf\xc3\xa9 \xe2\x82\xac", "Caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 stays
        {"\x1b[2J", "$'\\e[2J'"},
        {"\x1b]0;T\a\x1b[2J", "$'\\e]0;T\\a\\e[2J'"},
        {"a\tb\nc\rd\be\vf\fg", "$'a\\tb\\nc\\rd\\be\\vf\\fg'"},
        {std::string("nul\0here", 8), "$'nul\\x00here'"},
        {"\x01\x1f\x7f", "$'\\x01\\x1F\\x7F'"},
        {"it's\x1b\\", "$'it\\'s\\e\\\\'"},                  // ' and \ inside the quotes
        {"\xc2\x9b" "2J", "$'\\xC2\\x9B2J'"},                // the C1 control CSI, as UTF-8
        {"\x9b" "2J", "$'\\x9B2J'"},                         // a byte that is not UTF-8
        {"Caf\xc3\xa9\x07", "$'Caf\xc3\xa9\\a'"},            // UTF-8 stays inside the quotes too
        {"cut\xe2\x82", "$'cut\\xE2\\x82'"},                 // a character cut short
        {"\xc0\xaf", "$'\\xC0\\xAF'"},                       // an overlong form
        {"\xed\xa0\x80", "$'\\xED\\xA0\\x80'"},              // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(core::terminalSafe(c.text), c.shown) << c.shown;
}

// What bash makes of the quoted form: the original bytes.
TEST(TerminalSafe, PastesBackIntoBashAsTheSameBytes) {
    if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash here";
    const std::string texts[] = {"\x1b[2J\x1b[H", "a'b\\c\x07", "\x01\x02\x7f\x9b", "Caf\xc3\xa9\x1b\xc2\x9b x",
                                 "tab\there\nnewline"};
    testing_support::ScopedTempDir dir;
    for (const std::string& text : texts) {
        testing_support::writeFile("paste.sh", "printf %s " + core::terminalSafe(text) + "\n");
        FILE* pipe = ::popen("bash paste.sh", "r");
        ASSERT_NE(pipe, nullptr);
        std::string got;
        char buffer[256];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) got.append(buffer, n);
        ::pclose(pipe);
        EXPECT_EQ(got, text) << core::terminalSafe(text);
    }
}

}  // namespace
