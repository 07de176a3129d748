// pxm on a terminal of 24 rows, the size most terminals open at: the
// manual viewer one text row shorter, following the terminal between 24
// and 25 rows; every other form, box and menu as on 25 rows, clear of the
// 25th row.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/forms_harness.h"
#include "support/sample_data.h"
#include "support/viewer_cells.h"

namespace {

using toolkit::FormId;

using testing_support::kBlueVanLine;
using testing_support::writeFile;
using toolkit::InputEvent;
using toolkit::KeyCode;
using namespace viewer_cells;

constexpr int kShortTextRows = kTextRows - 1;

std::string numberedManual(int lines) {
    std::string manual;
    for (int i = 1; i <= lines; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "Line %03d\r\n", i);
        manual += line;
    }
    return manual;
}

struct ShortTerminal : testing_support::FormsHarness {
    explicit ShortTerminal(bool vehicle = true) {
        source.rows = kRowsShown;
        if (vehicle) writeFile("VEH.001", kBlueVanLine);
        writeFile("instruct.doc", numberedManual(100));
    }
    static constexpr int kRowsShown = 24;
    // The viewer's text rows, each its first 8 columns.
    std::vector<std::string> textRows(int count) {
        std::vector<std::string> rows;
        for (int r = 0; r < count; ++r) rows.push_back(row(kFirstTextRow + r).substr(kTextColumn, 8));
        return rows;
    }
};

std::vector<std::string> lines(int first, int count) {
    std::vector<std::string> shown;
    for (int i = first; i < first + count; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "Line %03d", i);
        shown.push_back(i <= 100 ? line : std::string(8, ' '));
    }
    return shown;
}

// Its bottom border, the text box's border and its horizontal bar on the
// last rows the terminal shows.
void expectViewerEndsOn(ShortTerminal& h, int lastRow) {
    EXPECT_EQ(h.screen.at(lastRow, 0).ch, 0xC0);
    EXPECT_EQ(h.screen.at(lastRow, 79).ch, 0xD9);
    EXPECT_EQ(h.screen.at(lastRow - 1, 1).ch, 0xC0);
    EXPECT_EQ(h.screen.at(lastRow - 1, 78).ch, 0xD9);
    EXPECT_EQ(h.screen.at(lastRow - 2, kTextColumn).ch, 0x1B);
    EXPECT_EQ(h.screen.at(lastRow - 3, kTextColumn + kTextColumns).ch, 0x19);  // the bar's down arrow
}

TEST(ShortTerminal, TheViewerIsOneTextRowShorterAndFollowsTheTerminal) {
    ShortTerminal h;
    h.startMainMenu();
    h.key(InputEvent::altChar('i')).run();
    expectViewerEndsOn(h, 23);
    EXPECT_EQ(h.textRows(kShortTextRows), lines(1, kShortTextRows));
    EXPECT_EQ(h.row(24), std::string(80, static_cast<char>(178))) << "the row not shown holds the desktop";
    h.key(InputEvent::named(KeyCode::PageDown)).run();
    EXPECT_EQ(h.textRows(1), lines(18, 1)) << "a page is the 17 rows shown";

    // Made 25 rows high and back while it is open: the same top line, a row more.
    h.resize(25).run();
    expectViewerEndsOn(h, 24);
    EXPECT_EQ(h.textRows(kTextRows), lines(18, kTextRows));
    h.resize(24).run();
    expectViewerEndsOn(h, 23);
    EXPECT_EQ(h.textRows(kShortTextRows), lines(18, kShortTextRows));

    // At the end of the text: the last line stays in view as it shrinks,
    // and the view is full again as it grows.
    h.resize(25).key(InputEvent::named(KeyCode::End, true)).run();
    EXPECT_EQ(h.textRows(kTextRows), lines(84, kTextRows));
    h.resize(24).run();
    EXPECT_EQ(h.textRows(kShortTextRows), lines(85, kShortTextRows));
    EXPECT_NE(h.screen.cursorRow(), 24);
    h.resize(25).run();
    EXPECT_EQ(h.textRows(kTextRows), lines(84, kTextRows));
    EXPECT_TRUE(h.boxes().empty());
}

// The calculator stands one row lower than it is designed, down to the
// 25th row: on 24 rows it is lifted to end on the last row shown, whole,
// and goes back down when the 25th row comes back.
TEST(ShortTerminal, TheCalculatorIsLiftedToShowWhole) {
    ShortTerminal h;
    h.startMainMenu();
    h.type("1").key(InputEvent::altChar('c')).run();
    const auto calculatorAt = [&](int top) {
        EXPECT_NE(h.row(top).find("Calculator"), std::string::npos) << h.row(top);
        EXPECT_EQ(h.screen.at(top + 16, 47).ch, 0xC0) << "its bottom left corner";
    };
    calculatorAt(7);
    h.type("12+").run();
    EXPECT_EQ(h.tk.form(FormId::Calculator).control("readout").caption(), "12");
    h.resize(25).run();
    calculatorAt(8);
    h.resize(24).run();
    calculatorAt(7);
    // Clicks find its buttons where they are shown.
    const auto [row, col] = h.find(" 7 ");
    h.click(row, col + 1).run();
    EXPECT_EQ(h.tk.form(FormId::Calculator).control("readout").caption(), "7");
}

// The screens of the program on 24 rows: the 25th row, not shown, holds
// nothing but the desktop, and the cursor is never there.
TEST(ShortTerminal, EveryScreenEndsAboveTheRowNotShown) {
    const InputEvent altI = InputEvent::altChar('i'), esc = InputEvent::named(KeyCode::Escape);
    const struct {
        const char* name;
        bool vehicle;
        std::vector<InputEvent> keys;
    } ways[] = {
        {"the note of an empty first slot", false, {}},
        {"the main menu", true, {}},
        {"the guard of an empty slot", false, {InputEvent::named(KeyCode::Enter), InputEvent::character('1')}},
        {"expenses", true, {InputEvent::character('1')}},
        {"the save question", true,
         {InputEvent::character('1'), InputEvent::character('5'), InputEvent::named(KeyCode::Enter),
          InputEvent::altChar('e')}},
        {"the control menu", true, {InputEvent::character('1'), InputEvent::altChar(' ')}},
        {"the calculator", true, {InputEvent::character('1'), InputEvent::altChar('c')}},
        {"mileage", true, {InputEvent::character('2')}},
        {"statistics", true, {InputEvent::character('3')}},
        {"the print notice", true, {InputEvent::character('4')}},
        {"the file manager", true, {InputEvent::character('5')}},
        {"a new vehicle's name", true, {InputEvent::character('5'), InputEvent::character('a')}},
        {"the About box", true, {InputEvent::altChar('a')}},
        {"the viewer", true, {altI}},
        {"the viewer's File menu", true, {altI, InputEvent::altChar('f')}},
        {"the viewer's search box", true, {altI, InputEvent::character('/')}},
        {"F1's section", true, {InputEvent::character('2'), InputEvent::named(KeyCode::F1)}},
        {"the viewer left again", true, {altI, esc}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ShortTerminal h(way.vehicle);
        std::vector<std::string> seen;
        h.act([&] { h.startMainMenu(); });
        for (const InputEvent& e : way.keys) h.key(e);
        h.act([&] {
            h.tk.render();
            for (int col = 0; col < 80; ++col)
                if (!(h.screen.at(24, col) == toolkit::Cell{178, 8, 1})) seen.push_back(std::to_string(col));
            if (h.screen.cursorVisible() && h.screen.cursorRow() >= 24) seen.push_back("the cursor");
        });
        h.runToWaitingBox();
        EXPECT_TRUE(seen.empty()) << "on the 25th row: " << seen.front();
    }
}

}  // namespace
