// What the man page tells: the program's options as the table has them,
// its signals and its environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "support/temp_dir.h"

namespace {

// The text of the man page's section `title`, up to the next section.
std::string section(const std::string& title) {
    const std::string page = testing_support::readFile(PXM_SOURCE_DIR "/man/pxm.1");
    const size_t start = page.find("\n.SH " + title + "\n");
    if (start == std::string::npos) return "";
    const size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ManPage, ExitStatusNamesTheSignalsThatNeverEndTheProgram) {
    const std::string status = section("EXIT STATUS");
    ASSERT_FALSE(status.empty());
    for (const char* sig : {"SIGPIPE", "SIGXFSZ"}) EXPECT_NE(status.find(sig), std::string::npos) << sig;
    EXPECT_NE(status.find("ignored"), std::string::npos);
}

TEST(ManPage, EnvironmentHasTheEscapeDelay) {
    const std::string environment = section("ENVIRONMENT");
    EXPECT_NE(environment.find(".B ESCDELAY\n"), std::string::npos);
    EXPECT_NE(environment.find("milliseconds"), std::string::npos);
}

// Text as the reader sees it: "\-" a hyphen, "\ " a blank, font changes
// and "\&" dropped.
std::string unescaped(std::string_view text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            shown += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == 'f') ++i;  // \fB, \fI, \fR, \fP
        else if (next != '&') shown += next;
    }
    return shown;
}

// A line of the page as shown: a font macro's words joined, with blanks
// for .B and .I, without them for those that alternate fonts (.BR, .BI...).
std::string shownLine(const std::string& line) {
    if (!line.starts_with('.')) return unescaped(line);
    const size_t end = line.find(' ');
    const std::string macro = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    std::vector<std::string> words;
    bool quoted = false;
    for (size_t i = end == std::string::npos ? line.size() : end; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            if (!quoted) words.emplace_back();
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
            words.emplace_back();
        } else {
            if (words.empty()) words.emplace_back();
            words.back() += c;
        }
    }
    std::erase_if(words, [&](const std::string& w) { return w.empty(); });
    const bool alternating = macro.size() == 2 && std::string("BIR").find(macro[0]) != std::string::npos &&
                             std::string("BIR").find(macro[1]) != std::string::npos;
    std::string shown;
    for (const std::string& w : words) shown += (shown.empty() || alternating ? "" : " ") + w;
    return unescaped(shown);
}

// The OPTIONS section as shown: the tag of each entry (the line after
// .TP), and the whole text.
struct OptionsSection {
    std::vector<std::string> tags;
    std::string text;
};

OptionsSection optionsSection() {
    OptionsSection shown;
    const std::string options = section("OPTIONS");
    bool tag = false;
    for (size_t start = 0, end; start < options.size(); start = end + 1) {
        end = options.find('\n', start);
        if (end == std::string::npos) end = options.size();
        const std::string line = options.substr(start, end - start);
        if (line == ".TP") {
            tag = true;
            continue;
        }
        const std::string text = shownLine(line);
        if (tag) shown.tags.push_back(text);
        tag = false;
        shown.text += text + "\n";
    }
    return shown;
}

// Every option of the table has its entry or its place in one, in the form
// it is given in ("--slot=N", "--summary[=N]", "--export"), and the page
// names no option the table lacks. Each output has an entry of its own;
// each short option is tagged with its long one, and no other is tagged.
TEST(ManPage, OptionsAreTheTablesEveryOneAndNoOther) {
    const OptionsSection page = optionsSection();
    ASSERT_FALSE(page.tags.empty());
    std::map<std::string, std::set<std::string>> forms;  // by name: "", "=", "[="
    const std::regex longOption(R"(--([a-z][a-z-]*)(\[?=)?)");
    const std::sregex_iterator none;
    for (auto m = std::sregex_iterator(page.text.begin(), page.text.end(), longOption); m != none; ++m)
        forms[(*m)[1]].insert((*m)[2]);
    std::set<std::string> table;
    for (const app::OptionRow& row : app::programOptions()) table.insert(std::string(row.longName));
    for (const auto& [name, given] : forms) EXPECT_TRUE(table.contains(name)) << "--" << name << " is no option";

    std::set<char> taggedShort, tableShort;
    const std::regex shortOption(R"((^|, )-([A-Za-z])\b)");
    for (const std::string& tag : page.tags)
        for (auto m = std::sregex_iterator(tag.begin(), tag.end(), shortOption); m != none; ++m)
            taggedShort.insert((*m)[2].str()[0]);
    for (const app::OptionRow& row : app::programOptions()) {
        const std::string name = "--" + std::string(row.longName);
        const std::set<std::string>& given = forms[std::string(row.longName)];
        const char* form = row.takes == app::Takes::Value ? "=" : row.takes == app::Takes::OptionalValue ? "[=" : "";
        EXPECT_TRUE(given.contains(form)) << name << " is never shown as " << name << form;
        if (row.takes == app::Takes::Nothing) {
            EXPECT_EQ(given, std::set<std::string>{""}) << name << " takes no value";
        }
        auto tagged = [&](auto fits) { return std::ranges::any_of(page.tags, fits); };
        if (row.output.run != nullptr) {
            EXPECT_TRUE(tagged([&](const std::string& t) { return t.starts_with(name); })) << name << " has no entry";
        }
        if (row.shortName == 0) continue;
        tableShort.insert(row.shortName);
        const std::string shortName{'-', row.shortName};
        auto beside = [&](const std::string& t) { return t.starts_with(shortName) && t.find(name) != std::string::npos; };
        EXPECT_TRUE(tagged(beside)) << shortName << " is not tagged beside " << name;
    }
    EXPECT_EQ(taggedShort, tableShort);
}

}  // namespace
