// What the screen shows after a change: the changed part drawn as it now
// stands, nothing left of what it showed before, and whatever lies above it
// still on top; writes at the screen's edges clipped; keys read together
// drawn once.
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

ControlLayout control(const std::string& name, const KindBehaviour& kind, int top, int left, int height, int width,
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

// Two forms of this layout: "First" at (1, 2), "Second" at (9, 30), which
// covers the lower right of the first. The client area starts two rows and
// one column inside the form's corner (title bar and menu bar).
FormLayout layout(FormId form, const std::string& caption, int top, int left) {
    FormLayout L;
    L.form = form;
    L.caption = caption;
    L.top = top;
    L.left = left;
    L.height = 14;
    L.width = 44;
    L.back = 5;
    L.fore = 0;
    L.menu = {{"fileMenu", "&File", {{"openItem", "&Open"}}}};
    ControlLayout entry = control("Entry", Kind::TextBox, 0, 1, 3, 30);
    entry.border = LineStyle::Single;
    ControlLayout go = control("Go", Kind::Button, 9, 30, 3, 10, "&Go");
    go.tabIndex = 1;
    L.controls = {entry,
                  control("Note", Kind::Label, 3, 1, 2, 18, "A caption that is long"),
                  control("Box", Kind::Frame, 6, 1, 5, 18, "Frame"),
                  control("Inside", Kind::Label, 1, 1, 1, 14, "inside", "Box"),
                  go};
    return L;
}

// A stretch of a screen row, as it must read after a step.
struct Shows {
    int row, col;
    std::string text;
};

struct Case {
    const char* name;
    bool covered;  // "Second" is shown above "First"
    std::function<void(Headless&)> step;
    std::vector<Shows> shows;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

Form& first(Headless& h) { return h.tk.form(kFirst); }

const std::string kDesk(3, '\xB1');

const std::vector<Case> kCases = {
    {"a caption that shrinks", false, [](Headless& h) { first(h).control("Note").setCaption("short"); },
     {{6, 4, "short" + std::string(13, ' ')}, {7, 4, std::string(18, ' ')}}},
    {"a caption wrapped to its width", false,
     [](Headless& h) { first(h).control("Note").setCaption("a caption longer than the label is wide"); },
     {{6, 4, "a caption longer  "}, {7, 4, "than the label is "}}},
    {"a caption set under the form above", true, [](Headless& h) { first(h).control("Go").setCaption("&Stop"); },
     {{13, 32, "\xC0" + std::string(10, '\xC4')}}},
    {"a control inside a frame, cut at its inside", false,
     [](Headless& h) { first(h).control("Inside").setCaption("changed inside the frame"); },
     {{11, 6, "changed inside"}, {11, 21, "\xB3"}}},
    {"printed text, cleared and printed again", false,
     [](Headless& h) {
         for (const char* line : {"", "", "", "", "", "printed"}) first(h).print(line);
         first(h).clear();
         for (const char* line : {"", "", "", "", "", "again"}) first(h).print(line);
     },
     {{8, 3, "again  "}}},
    {"the form above moved away", true, [](Headless& h) { h.tk.form(kSecond).move(15, 46); },
     {{13, 33, "\xB3   Go   \xB3"}, {20, 30, kDesk}, {15, 46, "\xDA["}}},
    {"the form above hidden", true, [](Headless& h) { h.tk.hide(kSecond); },
     {{13, 33, "\xB3   Go   \xB3"}, {20, 30, kDesk}}},
    {"a drop-down opened and closed again", false,
     [](Headless& h) {
         h.key(InputEvent::named(KeyCode::F10)).key(InputEvent::named(KeyCode::Down)).run();
         h.key(InputEvent::named(KeyCode::Escape)).run();
     },
     {{3, 4, "\xDA" + std::string(28, '\xC4') + "\xBF"}, {4, 4, "\xB3"}}},
    {"the focus moved to the button", false, [](Headless& h) { h.type("\t").run(); },
     {{12, 33, "\xC9" + std::string(8, '\xCD') + "\xBB"}, {13, 33, "\xBA"}}},
};

class Scene : public ::testing::TestWithParam<Case> {};

TEST_P(Scene, ShowsTheChangeAndNothingOfWhatWasThere) {
    const Case& c = GetParam();
    Headless h;
    h.tk.setBackground(1, 7, 0xB1);
    h.tk.registerForm(kFirst, [] { return FormDefinition{layout(kFirst, "First", 1, 2), {}}; });
    h.tk.registerForm(kSecond, [] { return FormDefinition{layout(kSecond, "Second", 9, 30), {}}; });
    h.tk.show(kFirst);
    if (c.covered) h.tk.show(kSecond);
    h.tk.render();
    c.step(h);
    h.tk.render();
    for (const Shows& s : c.shows)
        EXPECT_EQ(h.row(s.row).substr(static_cast<size_t>(s.col), s.text.size()), s.text) << "row " << s.row;
}

INSTANTIATE_TEST_SUITE_P(Changes, Scene, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A text box's view as it scrolls along a long text and comes back when
// the text shrinks.
TEST(Scene, ASingleLineBoxScrolledAlongAndBack) {
    Headless h;
    h.tk.registerForm(kFirst, [] { return FormDefinition{layout(kFirst, "First", 1, 2), {}}; });
    h.tk.show(kFirst);
    h.type("1234567890123456789012345678901234567890").run();
    EXPECT_EQ(h.row(4).substr(5, 28), "456789012345678901234567890 ");
    h.type(std::string(25, '\b')).run();
    EXPECT_EQ(h.row(4).substr(5, 28), "123456789012345             ");
    h.key(InputEvent::named(KeyCode::Home)).key(InputEvent::named(KeyCode::Delete)).type("40").run();
    EXPECT_EQ(h.row(4).substr(5, 28), "4023456789012345            ");
    EXPECT_EQ(h.screen.cursorCol(), 7);
}

// Writes past the screen's edges keep to the screen.
TEST(Scene, WritesAtTheEdgesAreClipped) {
    Screen s;
    s.clear(7, 0);
    s.write(5, 75, "overflowing", 4, 5);
    s.fill(22, 70, 5, 20, '#', 6, 1);
    s.fill(1, -5, 2, 9, '+', 6, 1);
    s.put(-1, 3, 'x', 1, 2);
    s.put(3, kCols, 'x', 1, 2);
    EXPECT_EQ(std::string(s.rowText(5)).substr(74), " overf");
    EXPECT_EQ(std::string(s.rowText(24)).substr(68), "  " + std::string(10, '#'));
    EXPECT_EQ(std::string(s.rowText(2)).substr(0, 6), "++++  ");
    EXPECT_EQ(std::string(s.rowText(3)), std::string(kCols, ' '));
}

// Keys read together (a paste) are handled one by one and drawn once,
// after the last of them.
TEST(Scene, KeysReadTogetherAreDrawnOnce) {
    struct Paste : EventSource {
        std::string keys = "abc";
        std::vector<std::string> seen;  // the box's row as each key was taken
        bool waiting() const override { return keys.size() < 3 && !keys.empty(); }
        InputEvent next(const Screen& screen) override {
            seen.emplace_back(screen.rowText(4).substr(5, 3));
            if (keys.empty()) throw EndOfInput();
            const char c = keys.front();
            keys.erase(0, 1);
            return InputEvent::character(static_cast<uint8_t>(c));
        }
    } paste;
    Screen screen;
    Desktop tk(screen, paste);
    tk.registerForm(kFirst, [] { return FormDefinition{layout(kFirst, "First", 1, 2), {}}; });
    tk.show(kFirst);
    tk.run();
    EXPECT_EQ(paste.seen, (std::vector<std::string>{"   ", "   ", "   ", "abc"}));
}

}  // namespace
