#include <gtest/gtest.h>

#include "core/vehicles/datafile.h"
#include "support/forms_harness.h"

using testing_support::FormsHarness;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

using toolkit::FormId;

const core::VehicleRecord kVan{"Blue van", 100, 56, 789, 4500, 1200, 35200, 5700};
// The expense form on `v`, stored in VEH.002.
void open(FormsHarness& h, const core::VehicleRecord& v = kVan) { h.showWith(FormId::Expenses, "VEH.002", v); }

struct ExpenseForm : ::testing::Test {
    FormsHarness h;
    void SetUp() override { open(h); }
    std::string label(const char* name) { return h.caption(FormId::Expenses, name); }
};

TEST_F(ExpenseForm, LoadShowsVehicleAndTotalsAndStartsInFuelBox) {
    EXPECT_EQ(label("Label1"), "Current Vehicle: Blue van");
    EXPECT_EQ(label("fueltotbox"), "$100.00");
    EXPECT_EQ(label("maintotbox"), "$56.00");
    EXPECT_EQ(label("Misctotbox"), "$789.00");
    EXPECT_EQ(h.state.newfueltotal, 100);
    EXPECT_EQ(h.state.newmainttotal, 56);
    EXPECT_EQ(h.state.newmisctotal, 789);
    EXPECT_EQ(h.focusedControl(), "Text1");
    h.run();
    // Title bar and menu bar above the client area; client coordinates inside the border.
    EXPECT_EQ(h.find("Fuel Expense:"), std::make_pair(2 + 1 + 1 + 3, 8 + 1 + 4));
    EXPECT_EQ(h.find("Calculator"), std::make_pair(3, 10));
}

TEST(ExpenseFormFormats, TotalsInTheMoneyFormat) {
    FormsHarness h;
    open(h, {"Car", 1234, 0, 2147483647, 0, 0, 0, 0});
    EXPECT_EQ(h.caption(FormId::Expenses, "fueltotbox"), "$1,234.00");
    EXPECT_EQ(h.caption(FormId::Expenses, "maintotbox"), "$0.00");
    EXPECT_EQ(h.caption(FormId::Expenses, "Misctotbox"), "$2,147,483,647.00");

    FormsHarness german;
    german.env.separators = {',', '.'};
    open(german, {"Car", 1234, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(german.caption(FormId::Expenses, "fueltotbox"), "$1.234,00");
}

TEST_F(ExpenseForm, EnterOnEmptyBoxesMovesTheFocusOn) {
    for (const char* next : {"Text2", "Text3", "Command1"}) {
        h.type("\r").run();
        EXPECT_EQ(h.focusedControl(), next);
    }
    EXPECT_EQ(label("fueltotbox"), "$100.00");
    EXPECT_EQ(label("maintotbox"), "$56.00");
    EXPECT_EQ(label("Misctotbox"), "$789.00");
    EXPECT_EQ(h.state.newfueltotal, 100);
    EXPECT_EQ(h.state.newmainttotal, 56);
    EXPECT_EQ(h.state.newmisctotal, 789);
}

TEST_F(ExpenseForm, SecondAmountReplacesTheFirst) {
    h.type("25\r").run();
    EXPECT_EQ(label("fueltotbox"), "$125.00");
    EXPECT_EQ(h.text(FormId::Expenses, "Text1"), "");
    EXPECT_EQ(h.focusedControl(), "Text1");
    h.type("10\r").run();
    EXPECT_EQ(label("fueltotbox"), "$110.00");
    EXPECT_EQ(h.state.newfueltotal, 110);
    EXPECT_EQ(h.state.vehicle.fueltotal, 100);
    EXPECT_EQ(h.state.fuelaccum, 0);
}

TEST(ExpenseFormEntry, AmountsRoundAndCountPerCategory) {
    struct Case {
        const char* box;
        const char* keys;
        const char* label;
        const char* total;  // label afterwards
        const char* focus;  // focus afterwards
    };
    const Case cases[] = {
        {"Text1", "12.5\r", "fueltotbox", "$112.00", "Text1"},
        {"Text1", "13.5\r", "fueltotbox", "$114.00", "Text1"},
        {"Text1", "1,000\r", "fueltotbox", "$101.00", "Text1"},
        {"Text1", "-2.5\r", "fueltotbox", "$98.00", "Text1"},
        {"Text1", "0.6\r", "fueltotbox", "$101.00", "Text1"},
        {"Text1", "0.4\r", "fueltotbox", "$100.00", "Text2"},           // rounds to nothing: moves on
        {"Text1", "16777217\r", "fueltotbox", "$16,777,317.00", "Text1"},  // double precision
        {"Text2", "0.4\r", "maintotbox", "$56.00", "Text2"},            // not 0: counts
        {"Text2", "12.5\r", "maintotbox", "$68.00", "Text2"},
        {"Text2", "13.5\r", "maintotbox", "$70.00", "Text2"},
        {"Text2", "16777217\r", "maintotbox", "$16,777,272.00", "Text2"},  // narrowed to single
        {"Text3", "0.4\r", "Misctotbox", "$789.00", "Text3"},
        {"Text3", "2.5\r", "Misctotbox", "$791.00", "Text3"},
        {"Text3", "abc\r", "Misctotbox", "$789.00", "Command1"},
    };
    for (const Case& c : cases) {
        FormsHarness h;
        open(h);
        h.tk.setFocus(FormId::Expenses, c.box);
        h.type(c.keys).run();
        EXPECT_EQ(h.caption(FormId::Expenses, c.label), c.total) << c.box << " " << c.keys;
        EXPECT_EQ(h.focusedControl(), c.focus) << c.box << " " << c.keys;
        if (std::string(c.focus) == c.box) {
            EXPECT_EQ(h.text(FormId::Expenses, c.box), "") << c.box << " " << c.keys;
        }
    }
}

TEST_F(ExpenseForm, KeysOtherThanEnterNeverChangeALabel) {
    for (const char* box : {"Text1", "Text2", "Text3"}) {
        h.tk.setFocus(FormId::Expenses, box);
        h.type("25x\b ").run();
    }
    EXPECT_EQ(label("fueltotbox"), "$100.00");
    EXPECT_EQ(label("maintotbox"), "$56.00");
    EXPECT_EQ(label("Misctotbox"), "$789.00");
    EXPECT_EQ(h.state.newfueltotal, 100);
    // The fuel box is read before each key acts: "25x" was its text when Backspace came.
    EXPECT_EQ(h.state.fuelentry, 25);
}

TEST_F(ExpenseForm, SaveAfterFuelAloneRewritesTheFileInWholeNumbers) {
    writeFile("VEH.002", "\"Blue van\",1E+02,56,789,4500,1200,35200,5700\r\n");
    h.state.datastamp = core::stampOf("VEH.002");
    h.type("25\r").key(toolkit::InputEvent::altChar('e')).type("\r").run();
    EXPECT_EQ(readFile("VEH.002"), "\"Blue van\",125,56,789,4500,1200,35200,5700\r\n");
    EXPECT_EQ(h.state.vehicle, (core::VehicleRecord{"Blue van", 125, 56, 789, 4500, 1200, 35200, 5700}));
    EXPECT_TRUE(h.tk.isLoaded(FormId::Expenses));
    EXPECT_FALSE(h.tk.isVisible(FormId::Expenses));
    EXPECT_TRUE(h.tk.isVisible(FormId::MainMenu));
}

TEST_F(ExpenseForm, SaveQuestion) {
    h.key(toolkit::InputEvent::altChar('e'));
    EXPECT_EQ(h.runToWaitingBox(), "Save new Totals?");
    EXPECT_TRUE(h.shows(" Save "));
    EXPECT_TRUE(h.shows("Cancel"));
}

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
    EXPECT_EQ(h.caption(FormId::Expenses, "fueltotbox"), "$125.00");
    EXPECT_EQ(h.caption(FormId::Expenses, "maintotbox"), "$63.00");
    EXPECT_EQ(h.focusedControl(), "Text1");
    h.key(toolkit::InputEvent::altChar('e')).type("\r").run();
    EXPECT_EQ(readFile("VEH.001"), "\"Blue van\",125,63,789,4500,1200,35200,5700\r\n");
}

TEST_F(ExpenseForm, NegativeTotalShowsMinusInFront) {
    h.type("-105\r").run();
    EXPECT_EQ(label("fueltotbox"), "-$5.00");
    EXPECT_EQ(h.state.newfueltotal, -5);
}

}  // namespace
