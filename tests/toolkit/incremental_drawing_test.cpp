// After each change, a render that draws only what changed must leave the
// screen as a drawing of everything would: the cases where it can go wrong
// are changes under a form above, a caption that shrinks, a control inside
// a frame, printed text, focus, menus and a text box's view.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/headless.h"

using namespace toolkit;
using testing_support::Headless;

namespace {

constexpr FormId kFirst{1};
constexpr FormId kSecond{2};

// Top and left count from inside the container: the form's client area when container is empty,
// otherwise the inside of the frame it names. The colours differ from the form's 5 and 0, so a
// blank cell painted by the wrong one of the two still compares as different.
ControlLayout control(const std::string& name, Kind kind, int top, int left, int height, int width,
                      const std::string& caption = "", const std::string& container = "") {
    ControlLayout c;
    c.name = name;
    c.kind = kind;
    c.top = top;
    c.left = left;
    c.height = height;
    c.width = width;
    c.caption = caption;
    c.container = container;
    c.back = 3;
    c.fore = 14;
    return c;
}

// Two forms of this layout, the second placed so that it covers the lower
// right of the first.
FormLayout layout(FormId form, const std::string& caption, int top, int left) {
    // At 14 x 44, First at (1, 2) takes rows 1 to 14 and columns 2 to 45, and Second at (9, 30)
    // overlaps it from row 9, column 30 on.
    FormLayout L;
    L.form = form;
    L.caption = caption;
    L.top = top;
    L.left = left;
    L.height = 14;
    L.width = 44;
    L.back = 5;
    L.fore = 0;
    // The menu bar takes a row below the title bar, so the client area starts two rows and one
    // column inside the corner: in First, a control at (0, 1) has its corner at screen row 3,
    // column 4.
    L.menu = {{"fileMenu", "&File", {{"openItem", "&Open"}}}};
    ControlLayout entry = control("Entry", Kind::TextBox, 0, 1, 3, 30);
    entry.border = LineStyle::Single;
    entry.tabIndex = 0;
    // In First this view spans rows 6 to 11 and columns 23 to 44, so Second hides only its lower
    // right part and a redraw has to stop at that edge. The button below lies wholly under Second.
    ControlLayout view = control("View", Kind::TextBox, 3, 20, 6, 22);
    view.multiLine = true;
    view.tabIndex = 1;
    ControlLayout go = control("Go", Kind::Button, 9, 30, 3, 10, "&Go");
    go.tabIndex = 2;
    // The order counts: WhatChangesNothingDrawsNothing reaches View as controls[1].
    L.controls = {entry,
                  view,
                  control("Note", Kind::Label, 3, 1, 2, 18, "A caption that is long"),
                  control("Box", Kind::Frame, 6, 1, 5, 18, "Frame"),
                  control("Inside", Kind::Label, 1, 1, 1, 14, "inside", "Box"),
                  go};
    return L;
}

struct Case {
    const char* name;
    bool covered;  // the second form is shown above the first
    std::vector<std::function<void(Headless&)>> steps;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Case; a failure then prints the scenario's name and not the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

Form& first(Headless& h) { return h.tk.form(kFirst); }

// The sizes decide what a case reaches. Forty characters overrun Entry's 28 inner columns and
// scroll it; 25 backspaces leave 15, so the view has to come back. The last step of the first case
// sends two backspaces to a box holding one character, and the second finds it empty. Eleven lines
// overfill View's six rows, and 24 characters overrun Inside's width of 14. Moving Second to (1,
// 1) leaves only column 45 of First in sight and bares the desktop where Second stood.
const std::vector<Case> kCases = {
    {"typing into the focused text box", false,
     {[](Headless& h) { h.type("12").run(); }, [](Headless& h) { h.type("\b").run(); }, [](Headless& h) { h.type("\b\b").run(); }}},
    {"a single-line box scrolled along and back", false,
     {[](Headless& h) { h.type("1234567890123456789012345678901234567890").run(); },
      [](Headless& h) { h.type(std::string(25, '\b')).run(); },
      [](Headless& h) { h.key(InputEvent::named(KeyCode::Home)).key(InputEvent::named(KeyCode::Delete)).run(); },
      [](Headless& h) { h.type("40").run(); }}},
    {"text changed under a form above", true,
     {[](Headless& h) { first(h).control("Entry").setText("under the other form, long enough"); },
      [](Headless& h) { first(h).control("View").setText("a\rb\rc\rd\re\rf\rg\rh\ri\rj\rk"); },
      [](Headless& h) { first(h).control("Go").setCaption("&Stop"); }}},
    {"a caption that shrinks and grows", false,
     {[](Headless& h) { first(h).control("Note").setCaption("short"); },
      [](Headless& h) { first(h).control("Note").setCaption("a caption that is longer than the label is wide"); },
      [](Headless& h) { first(h).control("Note").setCaption(""); }}},
    {"a control inside a frame", true,
     {[](Headless& h) { first(h).control("Inside").setCaption("changed inside the frame"); },
      [](Headless& h) { first(h).control("Box").setCaption("Renamed"); }}},
    {"printed text and the form's caption", true,
     {[](Headless& h) { first(h).print("printed on the first line, as long as the whole client area is"); },
      [](Headless& h) { first(h).clear(); }, [](Headless& h) { first(h).setCaption("A new caption"); }}},
    {"focus, menus and a modal box", false,
     {[](Headless& h) { h.type("\t").run(); }, [](Headless& h) { h.type("\t").run(); },
      [](Headless& h) { h.key(InputEvent::named(KeyCode::F10)).run(); },
      [](Headless& h) { h.key(InputEvent::named(KeyCode::Down)).run(); },
      [](Headless& h) { h.key(InputEvent::named(KeyCode::Escape)).key(InputEvent::named(KeyCode::Escape)).run(); }}},
    {"a multi-line view scrolled and edited", false,
     {[](Headless& h) { first(h).control("View").setText(std::string(30, 'w') + "\rsecond\rthird\rfourth\rfifth\rsixth\rseventh"); },
      [](Headless& h) { h.tk.setFocus(kFirst, "View"); },
      [](Headless& h) { h.key(InputEvent::named(KeyCode::End, true)).run(); },
      [](Headless& h) { h.key(InputEvent::named(KeyCode::PageUp)).run(); },
      [](Headless& h) { h.type("xyz\r").run(); }}},
    {"the form above moved away and back", true,
     {[](Headless& h) { h.tk.form(kSecond).move(1, 1); }, [](Headless& h) { h.tk.form(kSecond).move(9, 30); },
      [](Headless& h) { h.tk.hide(kSecond); }}},
};

class IncrementalDrawing : public ::testing::TestWithParam<Case> {};

// The steps of a scenario run in order on one desktop, each starting from the screen the last one
// left. Comparing after every step, not just at the end, reports a stale cell even if a later step
// would paint over it.
TEST_P(IncrementalDrawing, AgreesWithAFreshDrawingAfterEveryStep) {
    const Case& c = GetParam();
    Headless h;
    h.tk.registerForm(kFirst, [] { return FormDefinition{layout(kFirst, "First", 1, 2), {}}; });
    h.tk.registerForm(kSecond, [] { return FormDefinition{layout(kSecond, "Second", 9, 30), {}}; });
    h.tk.show(kFirst);
    if (c.covered) h.tk.show(kSecond);
    ASSERT_EQ(testing_support::freshDrawingDiffers(h.tk, h.screen), "");
    for (size_t i = 0; i < c.steps.size(); ++i) {
        c.steps[i](h);
        EXPECT_EQ(testing_support::freshDrawingDiffers(h.tk, h.screen), "") << "after step " << i + 1;
    }
}

// A key or a notch that changes neither the text, the caret nor the view
// (the view: rows 6 to 11, columns 23 to 44)
// draws nothing; one that does, draws.
TEST(IncrementalDrawing, WhatChangesNothingDrawsNothing) {
    struct Case {
        const char* what;
        bool readOnly;
        InputEvent event;
        bool draws;
    };
    // For a read-only box, edits must write nothing, while Down and the wheel still move the caret
    // or the view and so must draw. The wheel events point at row 8, column 30, a cell inside
    // View.
    const Case cases[] = {
        {"a character in a read-only box", true, InputEvent::character('x'), false},
        {"Backspace in a read-only box", true, InputEvent::named(KeyCode::Backspace), false},
        {"Delete in a read-only box", true, InputEvent::named(KeyCode::Delete), false},
        {"Backspace at the start", false, InputEvent::named(KeyCode::Backspace), false},
        {"Left at the start", false, InputEvent::named(KeyCode::Left), false},
        {"Up on the first line", false, InputEvent::named(KeyCode::Up), false},
        {"the wheel up at the top", false, InputEvent::wheel(8, 30, -1), false},
        {"Down in a read-only box", true, InputEvent::named(KeyCode::Down), true},
        {"the wheel down", true, InputEvent::wheel(8, 30, 1), true},
        {"a character", false, InputEvent::character('x'), true},
    };
    for (const Case& c : cases) {
        // A new desktop for each event puts the caret and the view back at the start, which the
        // cases about the first line and the top rely on.
        Headless h;
        h.tk.registerForm(kFirst, [&c] {
            FormLayout L = layout(kFirst, "First", 1, 2);
            L.controls[1].readOnly = c.readOnly;
            // For a text box the caption is its starting text. Nine lines against six rows leave
            // the wheel something to scroll.
            L.controls[1].caption = "one\rtwo\rthree\rfour\rfive\rsix\rseven\reight\rnine";
            return FormDefinition{L, {}};
        });
        h.tk.show(kFirst);
        h.tk.setFocus(kFirst, "View");
        // Draws the form and the focus change first, so that writes counted from here on come from
        // the event alone.
        h.tk.render();
        const uint64_t before = h.screen.writes();
        h.key(c.event).run();
        EXPECT_EQ(h.screen.writes() != before, c.draws) << c.what;
        EXPECT_EQ(testing_support::freshDrawingDiffers(h.tk, h.screen), "") << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, IncrementalDrawing, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest wants test names that are unique and free of spaces and
                             // punctuation, so "a single-line box" becomes a_single_line_box. Two
                             // scenario names that differ only in such characters would collide.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
