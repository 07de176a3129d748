/*
 * Types amounts into the expense form and compares the captions, the focus, the record in memory
 * and the stored file with what should follow. Keys given to the harness are queued and take
 * effect in run(), so the checks come after it. Enter in an amount box works out a new total from
 * the record's total, while the file changes later, when Alt+E and then Enter confirm the save.
 * The fixture opens the form on the Blue van before its tests; the tests without it build their
 * own harness to choose the record, the separators or the way in from the main menu.
 */
#include <gtest/gtest.h>

#include "core/vehicles/data_file.h"
#include "support/forms_harness.h"

using testing_support::FormsHarness;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

using toolkit::FormId;

// The first three numbers are the fuel, maintenance and miscellaneous totals. The expected
// captions below are sums on 100, 56 and 789, so changing one of these means reworking those sums.
const core::VehicleRecord kVan{"Blue van", 100, 56, 789, 4500, 1200, 35200, 5700};
// The expense form on `v`, stored in VEH.002.
void open(FormsHarness& h, const core::VehicleRecord& v = kVan) { h.showWith(FormId::Expenses, "VEH.002", v); }

// Googletest builds a new fixture for each test, so pending amounts and focus never carry over
// from one test to the next.
struct ExpenseForm : ::testing::Test {
    FormsHarness h;
    void SetUp() override { open(h); }
    std::string label(const char* name) { return h.caption(FormId::Expenses, name); }
    // Exit and OK on "Save new Totals?": what the file then holds.
    std::string saved() {
        // Alt+E only raises the question; the Enter after it takes the Save button. The form is
        // hidden afterwards, so a test calls this as its last step.
        h.key(toolkit::InputEvent::altChar('e')).type("\r").run();
        return readFile("VEH.002");
    }
};

TEST_F(ExpenseForm, LoadShowsVehicleAndTotalsAndStartsInFuelBox) {
    EXPECT_EQ(label("vehicleLine"), "Current Vehicle: Blue van");
    EXPECT_EQ(label("fuelTotal"), "$100.00");
    EXPECT_EQ(label("maintTotal"), "$56.00");
    EXPECT_EQ(label("miscTotal"), "$789.00");
    EXPECT_EQ(h.focusedControl(), "fuelAmount");
    h.run();
    // Title bar and menu bar above the client area; client coordinates inside the border.
    EXPECT_EQ(h.find("Fuel Expense:"), std::make_pair(2 + 1 + 1 + 3, 8 + 1 + 4));
    EXPECT_EQ(h.find("Calculator"), std::make_pair(3, 10));
    EXPECT_EQ(saved(), core::recordLine(kVan)) << "nothing entered: the record's totals are stored";
}

// The miscellaneous total is the largest int32, which has to be grouped and given its two decimals
// without overflowing.
TEST(ExpenseFormFormats, TotalsInTheMoneyFormat) {
    FormsHarness h;
    open(h, {"Car", 1234, 0, 2147483647, 0, 0, 0, 0});
    EXPECT_EQ(h.caption(FormId::Expenses, "fuelTotal"), "$1,234.00");
    EXPECT_EQ(h.caption(FormId::Expenses, "maintTotal"), "$0.00");
    EXPECT_EQ(h.caption(FormId::Expenses, "miscTotal"), "$2,147,483,647.00");

    // A second harness is needed because the separators are set before the form is opened and
    // fills its captions: 1234 then reads $1.234,00.
    FormsHarness german;
    german.env.separators = {',', '.'};
    open(german, {"Car", 1234, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(german.caption(FormId::Expenses, "fuelTotal"), "$1.234,00");
}

// An empty box counts as no amount, so Enter walks from fuel through maintenance and miscellaneous
// to the Exit button and leaves the totals alone.
TEST_F(ExpenseForm, EnterOnEmptyBoxesMovesTheFocusOn) {
    for (const char* next : {"maintAmount", "miscAmount", "exitButton"}) {
        h.type("\r").run();
        EXPECT_EQ(h.focusedControl(), next);
    }
    EXPECT_EQ(label("fuelTotal"), "$100.00");
    EXPECT_EQ(label("maintTotal"), "$56.00");
    EXPECT_EQ(label("miscTotal"), "$789.00");
    EXPECT_EQ(saved(), core::recordLine(kVan));
}

// Each amount is added to the total in the record, not to the one on show: 25 gives 125, then 10
// gives 100 + 10 = 110 rather than 135, then 5 gives 105. Enter also empties the box and keeps the
// focus there for a correction.
TEST_F(ExpenseForm, SecondAmountReplacesTheFirst) {
    h.type("25\r").run();
    EXPECT_EQ(label("fuelTotal"), "$125.00");
    EXPECT_EQ(h.text(FormId::Expenses, "fuelAmount"), "");
    EXPECT_EQ(h.focusedControl(), "fuelAmount");
    h.type("10\r").run();
    EXPECT_EQ(label("fuelTotal"), "$110.00");
    EXPECT_EQ(readFile("VEH.002"), core::recordLine(kVan)) << "stored only on Exit";
    h.type("5\r").run();  // the third replaces the second too
    EXPECT_EQ(label("fuelTotal"), "$105.00");
    EXPECT_EQ(saved(), "\"Blue van\",105,56,789,4500,1200,35200,5700\r\n");
}

// Halves go to the even number: fuel 12.5 ends at 112 and 13.5 at 114. The miscellaneous amount is
// rounded before it is added, as 789 + 2.5 gives 791, where rounding 791.5 would give 792. With
// the default separators a comma ends the number, so 1,000 adds 1. Maintenance passes through
// single precision, which turns 16777217 into 16777216, and 56 more makes 16777272.
TEST(ExpenseFormEntry, AmountsRoundAndCountPerCategory) {
    struct Case {
        const char* box;
        const char* keys;
        const char* label;
        const char* total;  // label afterwards
        const char* focus;  // focus afterwards
    };
    const Case cases[] = {
        {"fuelAmount", "12.5\r", "fuelTotal", "$112.00", "fuelAmount"},
        {"fuelAmount", "13.5\r", "fuelTotal", "$114.00", "fuelAmount"},
        {"fuelAmount", "1,000\r", "fuelTotal", "$101.00", "fuelAmount"},
        {"fuelAmount", "-2.5\r", "fuelTotal", "$98.00", "fuelAmount"},
        {"fuelAmount", "0.6\r", "fuelTotal", "$101.00", "fuelAmount"},
        {"fuelAmount", "0.4\r", "fuelTotal", "$100.00", "maintAmount"},           // rounds to nothing: moves on
        {"fuelAmount", "16777217\r", "fuelTotal", "$16,777,317.00", "fuelAmount"},  // double precision
        {"maintAmount", "0.4\r", "maintTotal", "$56.00", "maintAmount"},            // not 0: counts
        {"maintAmount", "12.5\r", "maintTotal", "$68.00", "maintAmount"},
        {"maintAmount", "13.5\r", "maintTotal", "$70.00", "maintAmount"},
        {"maintAmount", "16777217\r", "maintTotal", "$16,777,272.00", "maintAmount"},  // narrowed to single
        {"miscAmount", "0.4\r", "miscTotal", "$789.00", "miscAmount"},
        {"miscAmount", "2.5\r", "miscTotal", "$791.00", "miscAmount"},
        {"miscAmount", "abc\r", "miscTotal", "$789.00", "exitButton"},
    };
    for (const Case& c : cases) {
        FormsHarness h;
        open(h);
        h.tk.setFocus(FormId::Expenses, c.box);
        h.type(c.keys).run();
        EXPECT_EQ(h.caption(FormId::Expenses, c.label), c.total) << c.box << " " << c.keys;
        EXPECT_EQ(h.focusedControl(), c.focus) << c.box << " " << c.keys;
        // An amount that counted leaves its box empty with the focus still in it. Rows where the
        // focus moves on say nothing about the box's text.
        if (std::string(c.focus) == c.box) {
            EXPECT_EQ(h.text(FormId::Expenses, c.box), "") << c.box << " " << c.keys;
        }
    }
}

// Typing, erasing and moving the focus to another box must not commit an amount. The x is erased
// again and a blank follows, which leaves a trailing blank that Enter has to tolerate.
TEST_F(ExpenseForm, KeysOtherThanEnterNeverChangeALabel) {
    for (const char* box : {"fuelAmount", "maintAmount", "miscAmount"}) {
        h.tk.setFocus(FormId::Expenses, box);
        h.type("25x\b ").run();
    }
    EXPECT_EQ(label("fuelTotal"), "$100.00");
    EXPECT_EQ(label("maintTotal"), "$56.00");
    EXPECT_EQ(label("miscTotal"), "$789.00");
    // The fuel box reads "25 " now: Enter takes that amount.
    h.tk.setFocus(FormId::Expenses, "fuelAmount");
    h.type("\r").run();
    EXPECT_EQ(label("fuelTotal"), "$125.00");
}

// The fixture has already opened the form, so the file is rewritten underneath it and the stamp in
// the state is set to match. 1E+02 is the same 100 the form holds; the save writes all the totals
// as plain whole numbers, hence 125 and no exponent.
TEST_F(ExpenseForm, SaveAfterFuelAloneRewritesTheFileInWholeNumbers) {
    writeFile("VEH.002", "\"Blue van\",1E+02,56,789,4500,1200,35200,5700\r\n");
    h.state.dataFileStamp = core::stampOf("VEH.002");
    h.type("25\r").key(toolkit::InputEvent::altChar('e')).type("\r").run();
    EXPECT_EQ(readFile("VEH.002"), "\"Blue van\",125,56,789,4500,1200,35200,5700\r\n");
    EXPECT_EQ(h.state.vehicle, (core::VehicleRecord{"Blue van", 125, 56, 789, 4500, 1200, 35200, 5700}));
    EXPECT_TRUE(h.tk.isLoaded(FormId::Expenses));
    EXPECT_FALSE(h.tk.isVisible(FormId::Expenses));
    EXPECT_TRUE(h.tk.isVisible(FormId::MainMenu));
}

// Stops while the question is still open, so that its text and both buttons can be read from the
// screen.
TEST_F(ExpenseForm, SaveQuestion) {
    h.key(toolkit::InputEvent::altChar('e'));
    EXPECT_EQ(h.runToWaitingBox(), "Save new Totals?");
    EXPECT_TRUE(h.shows(" Save "));
    EXPECT_TRUE(h.shows("Cancel"));
}

// The focus stays in the fuel box after 25, so Tab is needed before 7 goes to maintenance: 56 + 7
// = 63. Esc answers the question with Cancel, which hides the form without unloading it and leaves
// both the record and the file as they were.
TEST(ExpenseFormFromMainMenu, CancelKeepsTotalsPendingUntilALaterSave) {
    FormsHarness h;
    const std::string before = core::recordLine(kVan);
    writeFile("VEH.001", before);
    h.startMainMenu();
    h.type("1").run();
    ASSERT_EQ(h.tk.activeForm()->id(), FormId::Expenses);
    h.type("25\r\t7\r").key(toolkit::InputEvent::altChar('e')).type("\x1b").run();
    EXPECT_EQ(readFile("VEH.001"), before);
    EXPECT_EQ(h.state.vehicle, kVan);
    EXPECT_FALSE(h.tk.isVisible(FormId::Expenses));
    EXPECT_EQ(h.tk.activeForm()->id(), FormId::MainMenu);

    h.type("1").run();  // still loaded: no Load, the pending totals stay
    EXPECT_EQ(h.caption(FormId::Expenses, "fuelTotal"), "$125.00");
    EXPECT_EQ(h.caption(FormId::Expenses, "maintTotal"), "$63.00");
    EXPECT_EQ(h.focusedControl(), "fuelAmount");
    h.key(toolkit::InputEvent::altChar('e')).type("\r").run();
    EXPECT_EQ(readFile("VEH.001"), "\"Blue van\",125,63,789,4500,1200,35200,5700\r\n");
}

// 100 - 105 = -5. The sign stands before the dollar sign in the caption, and the file takes the
// negative total as it is.
TEST_F(ExpenseForm, NegativeTotalShowsMinusInFront) {
    h.type("-105\r").run();
    EXPECT_EQ(label("fuelTotal"), "-$5.00");
    EXPECT_EQ(saved(), "\"Blue van\",-5,56,789,4500,1200,35200,5700\r\n");
}

}  // namespace
