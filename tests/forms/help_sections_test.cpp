// The section F1 opens: the heading's line in the manual, and the table of
// forms against the manual that ships with the program.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/manual/manual_text.h"
#include "forms/help_sections.h"
#include "support/headless.h"

namespace {

using toolkit::FormId;

// Returns the zero-based line of the heading. The answer 0 means both "on the first line" and "not
// found", so a case that must prove a hit puts at least one line before the heading.
size_t lineOf(std::string bytes, std::string_view heading, size_t block = core::ManualText::kBlock) {
    return forms::sectionLine(core::ManualText(core::bytesInMemory(std::move(bytes)), block), heading);
}

TEST(HelpSections, FindsTheHeadingLine) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t line;
    } const cases[] = {
        {"numbered", "intro\r\n\r\n4.  THE MAIN MENU\r\ntext\r\n", 2},
        {"not the contents entry written in small letters", "   4.  The main menu\r\n4.  THE MAIN MENU\r\n", 1},
        {"a remark after it", "x\r\n4.  THE MAIN MENU   (start)\r\n", 1},
        {"without a number", "x\r\n  THE MAIN MENU\r\n", 1},
        {"a number of several parts", "x\r\n10.2 THE MAIN MENU\r\n", 1},
        {"a tab before it is blanks", "x\r\n4.\tTHE MAIN MENU\r\n", 1},
        {"on the last line without a line end", "x\r\ny\r\n4. THE MAIN MENU", 2},
        {"LF only", "x\n4. THE MAIN MENU\n", 1},
        {"the first of two", "4. THE MAIN MENU\r\n5. THE MAIN MENU\r\n", 0},
        {"a longer word is another heading", "x\r\n4. THE MAIN MENUS\r\n5. THE MAIN MENU\r\n", 2},
        {"a number glued to it is not a number", "x\r\n4.THE MAIN MENU\r\n", 0},
        {"inside a line is no heading", "x\r\nsee THE MAIN MENU\r\n", 0},
        {"missing: the top", "x\r\ny\r\n", 0},
        {"far to the right", "x\r\n" + std::string(60, ' ') + "THE MAIN MENU\r\n", 1},
        {"so far right that what follows is unread", "x\r\n" + std::string(65, ' ') + "THE MAIN MENUX\r\n", 0},
    };
    // Every case runs twice, the second time with blocks of 3 bytes, shorter than any heading
    // here, so the answer may not depend on where a block ends.
    for (const Case& c : cases)
        for (size_t block : {core::ManualText::kBlock, size_t{3}})
            EXPECT_EQ(lineOf(c.bytes, "THE MAIN MENU", block), c.line) << c.name << ", block " << block;
    EXPECT_EQ(lineOf("x\r\nTHE MAIN MENU\r\n", ""), 0u) << "no heading: the top";
}

// Every form has a heading that heads a numbered section of the shipped
// manual, each its own.
TEST(HelpSections, EveryFormHasItsSectionInTheShippedManual) {
    // Binary mode keeps the bytes of the manual as they are, line ends included.
    std::ifstream in(std::string(PXM_SOURCE_DIR) + "/instruct.doc", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const core::ManualText manual(core::bytesInMemory(bytes.str()));
    // The lines found so far; a second insert of the same line reports false, which exposes two
    // forms sharing a section.
    std::set<size_t> lines;
    // Written out by hand: a new form with a section of its own has to be added here to be
    // checked.
    for (FormId form : {FormId::MainMenu, FormId::FileManager, FormId::Expenses, FormId::Mileage, FormId::Statistics,
                        FormId::Calculator, FormId::ManualViewer, FormId::About, FormId::Trips,
                        FormId::Reminders}) {
        const std::string_view heading = forms::sectionHeading(form);
        ASSERT_FALSE(heading.empty()) << form;
        const size_t line = forms::sectionLine(manual, heading);
        EXPECT_GT(line, 0u) << form;
        const std::string text = manual.line(line);
        // Stricter than the search itself, which also accepts an indented heading or one without a
        // number.
        EXPECT_TRUE(text.size() > 0 && text[0] >= '1' && text[0] <= '9') << form << ": " << text;
        EXPECT_TRUE(lines.insert(line).second) << form << " shares its section";
    }
    // The windows the Reminders window opens are told in its section.
    for (FormId form : {FormId::ReminderEntry, FormId::ReminderDone})
        EXPECT_EQ(forms::sectionHeading(form), forms::sectionHeading(FormId::Reminders)) << form;
    EXPECT_TRUE(forms::sectionHeading(FormId::Banner).empty()) << "the banner never has the keyboard";
}

}  // namespace
