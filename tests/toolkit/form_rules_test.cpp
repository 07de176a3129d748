// The rules a form keeps for itself: where Tab goes, who may hold the
// focus, what its default and cancel buttons answer, and that its bindings
// and containers name what its layout has.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/headless.h"

using namespace toolkit;
using testing_support::Headless;

namespace {

constexpr FormId kForm{1};

// One row of text inside a single border, in a box three rows high; boxes on the same form
// therefore need tops at least 3 apart.
ControlLayout box(const char* name, int top, int tabIndex) {
    return {.name = name, .kind = Kind::TextBox, .top = top, .left = 1, .height = 3, .width = 12, .back = 1,
            .fore = 15, .border = LineStyle::Single, .tabIndex = tabIndex};
}

// The name doubles as the caption and holds no & in these tests, so no button here has an access
// key.
ControlLayout button(const char* name, int top, int left, int tabIndex, bool tabStop = true) {
    return {.name = name, .kind = Kind::Button, .top = top, .left = left, .height = 3, .width = 10, .back = 7,
            .fore = 0, .caption = name, .tabStop = tabStop, .tabIndex = tabIndex};
}

// There is no menu bar, so with top and left 1 the client area starts at row 2, column 2, just
// past the title bar and the left border.
FormLayout formOf(std::vector<ControlLayout> controls) {
    return {.form = kForm, .caption = "F", .top = 1, .left = 1, .height = 20, .width = 60, .back = 5, .fore = 0,
            .controls = std::move(controls)};
}

// Gives an empty string when no control has the focus. It needs an active form, so call it only
// after show.
std::string focusedName(Headless& h) {
    const Control* c = h.tk.activeForm()->focused();
    return c ? c->name() : "";
}

// A button that is no tab stop takes the focus from a click; Tab and
// Shift+Tab then go to the tab stops after and before it in tab order.
TEST(FocusRules, TabFromAControlThatIsNoTabStopGoesToItsNeighbourInTabOrder) {
    struct Case {
        const char* where;
        int tabIndex;  // of the clicked button; the boxes have 1, 3 and 5
        const char* afterTab;
        const char* afterBackTab;
    };
    // Pick takes part by its index even though Tab never stops on it. With 2 it lies between A (1)
    // and B (3), so Tab gives B and Shift+Tab gives A. With 0 or 6 one of the two directions wraps
    // round the ends.
    const Case cases[] = {
        {"before every tab stop", 0, "A", "C"},
        {"between the first two", 2, "B", "A"},
        {"after every tab stop", 6, "A", "C"},
    };
    for (const Case& c : cases) {
        for (const bool back : {false, true}) {
            // Each direction gets its own desktop, because the first key moves the focus away from
            // Pick.
            Headless h;
            h.tk.registerForm(kForm, [&c] {
                return FormDefinition{formOf({box("A", 0, 1), box("B", 3, 3), box("C", 6, 5),
                                              button("Pick", 10, 1, c.tabIndex, false)})};
            });
            h.tk.show(kForm);
            h.tk.render();
            // The rectangle is in screen cells, as the click expects; one row down and two columns
            // in is inside the button's 3 by 10 area.
            const Rect r = h.tk.form(kForm).controlRect(h.tk.form(kForm).control("Pick"));
            h.click(r.top + 1, r.left + 2).run();
            // Without the focus on Pick the Tab below would start from another control and prove
            // nothing, so the test stops here.
            ASSERT_EQ(focusedName(h), "Pick") << c.where;
            h.key(InputEvent::named(back ? KeyCode::BackTab : KeyCode::Tab)).run();
            EXPECT_EQ(focusedName(h), back ? c.afterBackTab : c.afterTab) << c.where << (back ? ", Shift+Tab" : ", Tab");
        }
    }
}

TEST(FocusRules, SetFocusTakesAnyControlThatHoldsTheFocusAndRefusesTheRest) {
    Headless h;
    h.tk.registerForm(kForm, [] {
        FormLayout f = formOf({box("A", 0, 0), button("Quiet", 4, 1, 1, false), box("B", 8, 2)});
        // No kind is given, so this control relies on the default in ControlLayout, which the test
        // takes to be a label.
        f.controls.push_back({.name = "Note", .top = 12, .left = 1, .height = 1, .width = 10, .caption = "note"});
        return FormDefinition{f};
    });
    h.tk.show(kForm);
    h.tk.setFocus(kForm, "Quiet");
    EXPECT_EQ(focusedName(h), "Quiet") << "a button that is no tab stop";
    // Tab goes on from Quiet's index 1 to B's 2, not back to the first tab stop.
    h.type("\t").run();
    EXPECT_EQ(focusedName(h), "B");
    EXPECT_THROW(h.tk.setFocus(kForm, "Note"), std::logic_error) << "a label never holds the focus";
    // The refused call must leave the focus where it was.
    EXPECT_EQ(focusedName(h), "B");
}

// The layout's flags: Enter from a control that is no button presses the
// default button, which shows as focused meanwhile; Esc and the close keys
// press the cancel button.
TEST(DefaultAndCancel, EnterEscAndTheCloseKeysPressTheFlaggedButtons) {
    struct Case {
        const char* what;
        std::vector<InputEvent> keys;
        std::vector<std::string> pressed;
    };
    // Entry has the focus at first, so two Tabs reach Stop by way of Save. Enter there presses
    // Stop itself: the default button answers only while no button has the focus.
    const Case cases[] = {
        {"Enter in the text box", {InputEvent::named(KeyCode::Enter)}, {"Save"}},
        {"Enter on the cancel button", {InputEvent::named(KeyCode::Tab), InputEvent::named(KeyCode::Tab),
                                        InputEvent::named(KeyCode::Enter)}, {"Stop"}},
        {"Esc", {InputEvent::named(KeyCode::Escape)}, {"Stop"}},
        {"Ctrl+F4", {InputEvent::named(KeyCode::F4, true)}, {"Stop"}},
        {"Ctrl+W", {InputEvent::ctrlChar('w')}, {"Stop"}},
        {"typing", {InputEvent::character('7')}, {}},
    };
    for (const Case& c : cases) {
        Headless h;
        std::vector<std::string> pressed;
        h.tk.registerForm(kForm, [&pressed] {
            FormLayout f = formOf({box("Entry", 0, 0), button("Save", 4, 1, 1), button("Stop", 4, 14, 2)});
            // Flags go by position in the list above: 1 is Save and 2 is Stop.
            f.controls[1].isDefault = true;
            f.controls[2].isCancel = true;
            auto note = [&pressed](const char* name) { return [&pressed, name](EventArgs&) { pressed.push_back(name); }; };
            return FormDefinition{f, {{"Save", Event::Click, note("Save")}, {"Stop", Event::Click, note("Stop")}}};
        });
        h.tk.show(kForm);
        for (const InputEvent& e : c.keys) h.key(e);
        h.run();
        EXPECT_EQ(pressed, c.pressed) << c.what;
        EXPECT_TRUE(h.tk.isLoaded(kForm)) << c.what << ": a cancel button replaces the close command";
    }
}

TEST(DefaultAndCancel, TheDefaultButtonShowsFocusedWhileTheFocusIsOnNoButton) {
    Headless h;
    h.tk.registerForm(kForm, [] {
        FormLayout f = formOf({box("Entry", 0, 0), button("Save", 4, 1, 1), button("Stop", 4, 14, 2)});
        f.controls[1].isDefault = true;
        return FormDefinition{f};
    });
    h.tk.show(kForm);
    // 0xC9 is the upper left corner of a double border, which marks a button shown as focused. The
    // client area starts at row 2, column 2, and the buttons' top is 4, so col is the button's
    // left: 1 for Save, 14 for Stop.
    auto doubleBorder = [&h](int col) { return h.screen.at(2 + 4, 2 + col).ch == 0xC9; };  // title bar, client
    h.tk.render();
    EXPECT_TRUE(doubleBorder(1)) << "Save, while the text box has the focus";
    // The first Tab lands on Save and the second on Stop, at which point Save must lose the double
    // border.
    h.type("\t\t").run();
    EXPECT_FALSE(doubleBorder(1)) << "Save, while Stop has the focus";
    EXPECT_TRUE(doubleBorder(14)) << "Stop has the focus";
}

TEST(Bindings, ANameTheLayoutLacksFailsTheLoad) {
    struct Case {
        const char* what;
        FormDefinition definition;
    };
    // The first case binds an event to B where only A exists. The second names A as container,
    // which exists but is a text box and not a frame.
    Case cases[] = {
        {"a binding to no control", {formOf({box("A", 0, 0)}), {{"B", Event::Click, [](EventArgs&) {}}}}},
        {"a container that is no frame",
         {formOf({box("A", 0, 0), {.name = "In", .container = "A", .width = 3, .caption = "x"}})}},
        {"a container nobody has", {formOf({{.name = "In", .container = "Nowhere", .width = 3}})}},
    };
    for (Case& c : cases) {
        Headless h;
        // The factory runs during the load, so the faulty names surface as an exception from show
        // and not from registerForm.
        h.tk.registerForm(kForm, [&c] { return c.definition; });
        EXPECT_THROW(h.tk.show(kForm), std::logic_error) << c.what;
        // A load that fails must not leave the form registered as loaded.
        EXPECT_FALSE(h.tk.isLoaded(kForm)) << c.what;
    }
}

}  // namespace
