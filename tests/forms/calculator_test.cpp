#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/numbers/calc_engine.h"
#include "support/forms_harness.h"

using testing_support::BoxSeen;
using testing_support::FormsHarness;

namespace {

using toolkit::FormId;

const BoxSeen kDivideByZero{"Can't divide by zero", "Calculator", false};

std::string readout(FormsHarness& h) { return h.caption(FormId::Calculator, "readout"); }

// Keys typed in one go, then the display they leave.
struct Step {
    std::string keys;
    std::string display;
};

TEST(CalculatorForm, KeySequences) {
    struct Case {
        std::vector<Step> steps;
        bool divideMessage = false;
    };
    const std::string third = "." + std::string(15, '3');
    const Case cases[] = {
        {{{"5+3=", "8"}, {"=", "8"}}},
        {{{"2+3*", "5"}, {"4=", "20"}}},
        {{{"7/0=\r", "7"}}, true},  // the message box takes the Enter
        {{{"7/0*\r", "7"}, {"2=", "14"}}, true},  // the operator pressed becomes pending
        {{{"200+10%", "20"}, {"=", "220"}}},
        {{{"1/3=", third}, {".5", "0.5"}}},
        {{{"50+\x1b", "0"}, {"10%", "5"}}},  // C keeps the result
        {{{"5+3\b", "0"}, {"=", "0"}, {"+2=", "2"}}},
        {{{"5+3\b4=", "9"}}},  // CE, then the right number
        {{{"+", "0"}, {"5+3=", "8"}}},
        {{{"5=3+", "3"}}},
        {{{"50+10%1", "51"}}},
        {{{"12\b", "0"}, {"3+4=", "7"}}},  // Backspace clears the entry, it deletes no character
        {{{"6*7\r", "42"}}},
        {{{"9+\x1b", "0"}, {"1=", "1"}}},
        {{{"1,5+1=", "2.5"}}},
        {{{"1.5,5.", "1.55"}}},  // a second separator is ignored
        {{{"..5", "0.5"}}},
        {{{"005", "005"}, {"+1=", "6"}}},
        {{{"0-2.25=", "-2.25"}}},
        {{{"0-5=", "-5"}, {"*0=", "0"}}},  // no "-0"
        {{{"10000000000000000=", "10000000000000000"}, {"+0=", "1D+16"}}},  // typed text stays until an operation
        {{{"1/2=", ".5"}}},
        {{{"123456789012345*1000000000000000=", "1.23456789012345D+29"}}},
        {{{"3/2000000000000000000=", "1.5D-18"}}},
    };
    for (const Case& c : cases) {
        FormsHarness h;
        h.tk.show(FormId::Calculator);
        std::string typed;
        for (const Step& step : c.steps) {
            typed += step.keys;
            h.type(step.keys).run();
            EXPECT_EQ(readout(h), step.display) << "after keys " << testing::PrintToString(typed);
        }
        EXPECT_EQ(h.boxes(), c.divideMessage ? std::vector<BoxSeen>{kDivideByZero} : std::vector<BoxSeen>{})
            << testing::PrintToString(typed);
        EXPECT_EQ(h.bell.count, 0) << testing::PrintToString(typed);
        EXPECT_EQ(h.focusedControl(), "keyTrap") << testing::PrintToString(typed);
    }
}

TEST(CalculatorForm, DivisionByZeroKeepsTheResultAndTheOperator) {
    FormsHarness h;
    h.tk.show(FormId::Calculator);
    h.type("7/0-\r").run();  // OK on the message
    EXPECT_EQ(readout(h), "7");
    h.type("2=").run();  // 7, then minus
    EXPECT_EQ(readout(h), "5");
}

TEST(CalculatorForm, CommaAsDecimalSeparator) {
    FormsHarness h;
    h.env.separators = {',', '.'};
    h.tk.show(FormId::Calculator);
    EXPECT_EQ(h.caption(FormId::Calculator, "decimalButton"), ",");
    const Step steps[] = {
        {"1,5+1=", "2,5"},
        {"\x1b" "1.5+1=", "2,5"},  // the point key types the comma too
        {"\x1b" "1/4=", ",25"},
        {"\x1b" "200+1,5%", "3"},
    };
    for (const Step& step : steps) {
        h.type(step.keys).run();
        EXPECT_EQ(readout(h), step.display) << testing::PrintToString(step.keys);
    }
}

TEST(CalculatorForm, PointSeparatorByDefault) {
    FormsHarness h;
    h.tk.show(FormId::Calculator);
    EXPECT_EQ(h.caption(FormId::Calculator, "decimalButton"), ".");
    h.type("1,5+1=").run();  // the comma key types the point
    EXPECT_EQ(readout(h), "2.5");
}

TEST(CalculatorForm, OverflowShowsAndTheNextEntryStartsAfresh) {
    const std::string big = "1" + std::string(300, '0');
    const std::string tooBig = "1" + std::string(400, '0');
    struct Case {
        std::string keys;
        std::string next;  // keys after the overflow
        std::string display;
    };
    const Case cases[] = {
        {big + "*1" + std::string(10, '0') + "=", "5+1=", "6"},
        {big + "*1" + std::string(10, '0') + "=", "\x1b", "0"},
        {big + "*1" + std::string(10, '0') + "=", "+2=", "2"},  // the operator computes nothing
        {big + "*1" + std::string(10, '0') + "%", "5", "5"},    // percent beyond the range
        {tooBig + "+", "3=", "3"},                               // typed beyond the range
        {"2+" + tooBig + "=", ".5", "0.5"},
    };
    for (const Case& c : cases) {
        FormsHarness h;
        h.tk.show(FormId::Calculator);
        h.type(c.keys).run();
        EXPECT_EQ(readout(h), "Overflow") << c.keys.size() << " keys";
        h.type(c.next).run();
        EXPECT_EQ(readout(h), c.display) << testing::PrintToString(c.next);
    }
}

TEST(CalculatorForm, LongDisplayShowsItsRightEndBehindAMark) {
    FormsHarness h;
    h.tk.show(FormId::Calculator);
    const std::string fits = "123456789012345678901234";  // the readout's 24 columns
    h.type(fits).run();
    EXPECT_EQ(readout(h), fits);
    h.type("5").run();
    EXPECT_EQ(readout(h), "\xAE" "34567890123456789012345");
    // The readout's inside: row 8 + title bar, column 47 + border + 1 + its border.
    EXPECT_EQ(h.find("34567890123456789012345"), std::make_pair(8 + 1 + 1, 47 + 1 + 1 + 1 + 1));
    // The hidden digits still count.
    h.type("+1=").run();
    EXPECT_EQ(readout(h), "1.23456789012346D+24");
}

TEST(CalculatorForm, ButtonsWorkLikeKeysAndGiveTheFocusBack) {
    FormsHarness h;
    h.tk.show(FormId::Calculator);
    struct Click {
        const char* control;
        int index;
        const char* display;
    };
    const Click clicks[] = {
        {"digitButton", 2, "2"},       {"digitButton", 0, "20"},   {"digitButton", 0, "200"},
        {"operatorButton", 0, "200"},   {"digitButton", 1, "1"},    {"decimalButton", -1, "1."},
        {"digitButton", 5, "1.5"},     {"percentButton", -1, "3"},  {"operatorButton", 4, "203"},
        {"operatorButton", 2, "203"},   {"digitButton", 9, "9"},    {"clearEntryButton", -1, "0"},
        {"digitButton", 3, "3"},       {"operatorButton", 1, "609"}, {"digitButton", 7, "7"},
        {"clearButton", -1, "0"},      {"digitButton", 8, "8"},    {"operatorButton", 3, "8"},
        {"digitButton", 4, "4"},       {"operatorButton", 4, "2"},  {"digitButton", 6, "6"},
    };
    for (const Click& c : clicks) {
        h.clickControl(FormId::Calculator, c.control, c.index).run();
        const std::string what = std::string(c.control) + " " + std::to_string(c.index);
        EXPECT_EQ(readout(h), c.display) << what;
        EXPECT_EQ(h.focusedControl(), "keyTrap") << what;
    }
    // Keys go on where the clicks left off.
    h.type("+1=").run();
    EXPECT_EQ(readout(h), "7");
}

// Shown, the calculator stands with its top left corner at row 8, column
// 47 of the screen, whatever its layout says before its load moves it.
TEST(CalculatorForm, LoadMovesTheForm) {
    FormsHarness h;
    h.tk.show(FormId::Calculator);
    EXPECT_EQ(h.focusedControl(), "keyTrap");
    h.run();
    EXPECT_EQ(h.find("Calculator").first, 8);
    const std::string above = h.row(7), top = h.row(8);
    EXPECT_EQ(above.substr(47, 20), std::string(20, above[0])) << "nothing of it above row 8";
    EXPECT_NE(top[47], top[46]) << "its left edge at column 47:\n" << top;
    EXPECT_EQ(top[46], above[46]) << "the desktop just left of it";
    // The readout's "0", right-aligned inside its border.
    EXPECT_EQ(h.row(10).substr(47 + 1 + 1 + 1 + 23, 2), "0\xBA");
}

TEST(CalculatorForm, SecondShowKeepsEverything) {
    FormsHarness h;
    h.tk.show(FormId::Calculator);
    h.type("123+4").run();
    h.tk.show(FormId::Calculator);
    EXPECT_EQ(readout(h), "4");
    h.type("=").run();
    EXPECT_EQ(readout(h), "127");
}

TEST(CalculatorForm, CloseCommandUnloadsAndAReloadKeepsOnlyTheNumbers) {
    for (const bool percent : {true, false}) {
        FormsHarness h;
        h.tk.show(FormId::Calculator);
        h.type("5+3=+").key(toolkit::InputEvent::named(toolkit::KeyCode::F4, true)).run();
        EXPECT_FALSE(h.tk.isLoaded(FormId::Calculator));
        h.tk.show(FormId::Calculator);
        EXPECT_EQ(readout(h), "0");
        EXPECT_EQ(h.tk.form(FormId::Calculator).top(), 8);
        if (percent) {
            h.type("10%").run();  // of the result kept, 8
            EXPECT_EQ(readout(h), ".8");
        } else {
            h.type("2=").run();  // the plus is not pending any more: no 8 + 2
            EXPECT_EQ(readout(h), "2");
        }
    }
}

TEST(CalculatorForm, UnknownKeysBeepAndChangeNothing) {
    FormsHarness h;
    h.tk.show(FormId::Calculator);
    h.type("5+2").run();
    h.type("aC ^x\t").key(toolkit::InputEvent::ctrlChar('a')).run();
    EXPECT_EQ(h.bell.count, 6);  // Tab moves the focus (to the key trap again), it is no key press
    EXPECT_EQ(readout(h), "2");
    EXPECT_EQ(h.focusedControl(), "keyTrap");
    h.type("5=").run();  // still typing the 2, the plus still pending
    EXPECT_EQ(readout(h), "30");
}

TEST(CalculatorEngine, DivisorStillShownWhileTheUserIsTold) {
    core::CalculatorState s;
    std::string shown;
    core::CalcEngine* engine = nullptr;
    core::CalcEngine e(s, [&] { shown = engine->display(); });
    engine = &e;
    e.load(".");
    for (int code : {'9', '/', '0', '.', '=', '='}) EXPECT_TRUE(e.key(code));
    EXPECT_EQ(shown, "0.");
    EXPECT_EQ(e.display(), "9");
}

}  // namespace
