/*
 * Drives a text-mode desktop of forms through scripted keys, clicks and wheel notches, then checks
 * focus, text, z-order, box answers and the cells on the screen. A test registers a factory for a
 * form, shows the form, queues input on the headless helper and calls run() to have it handled;
 * handlers write to a log that is compared afterwards. Modal boxes read the same queue themselves,
 * so their keys must be queued before the box is called. Positions are absolute screen cells, so
 * many expected numbers follow from the sample layout, and moving a control there shifts them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "support/headless.h"
#include "toolkit/label_text.h"

using namespace toolkit;
using testing_support::Headless;

namespace {

// Fields not set here, such as border, align and multiLine, keep the defaults of ControlLayout;
// callers change them afterwards through L.controls[i].
ControlLayout control(const std::string& name, const KindBehaviour& kind, int top, int left, int height, int width, int tabIndex = 0,
                      const std::string& caption = "") {
    ControlLayout c;
    c.name = name;
    c.kind = kind;
    c.top = top;
    c.left = left;
    c.height = height;
    c.width = width;
    c.tabIndex = tabIndex;
    c.caption = caption;
    c.back = 1;
    c.fore = 15;
    return c;
}

// The forms of these tests, and the word each is called by in the log and its caption.
constexpr FormId kA{1}, kB{2}, kC{3}, kL{4}, kR{5}, kW{6}, kBanner{7};

// A form missing from this table comes out as "?" in the log and in its caption, so a new id needs
// an entry here too.
std::string nameOf(FormId form) {
    const std::pair<FormId, const char*> names[] = {{kA, "A"}, {kB, "B"}, {kC, "C"}, {kL, "L"},
                                                    {kR, "R"}, {kW, "W"}, {kBanner, "Banner"}};
    for (const auto& [id, name] : names)
        if (id == form) return name;
    return "?";
}

// Controls are placed relative to the client area, which starts below the title and menu bars and
// inside the left border. With top 2 and left 5 that is row 4, column 6. The tab indexes run
// against the order of the list: Second has 0, First 1 and Go 2, so a test can tell tab order from
// list order.
FormLayout sampleLayout(FormId form, int top = 2, int left = 5) {
    FormLayout L;
    L.form = form;
    L.caption = nameOf(form) + " caption";
    L.top = top;
    L.left = left;
    L.height = 12;
    L.width = 40;
    L.back = 5;
    L.fore = 0;
    L.controls = {
        control("First", Kind::TextBox, 0, 1, 3, 16, 1),
        control("Second", Kind::TextBox, 3, 1, 3, 16, 0),
        control("Go", Kind::Button, 6, 1, 3, 10, 2, "&Go"),
        control("Note", Kind::Label, 0, 20, 1, 12, 0, "Click me"),
    };
    // Borders are set by position in the list above, so reordering the controls moves them to the
    // wrong ones. A border takes a cell on each side: a box 3 by 16 keeps one row of 14 cells for
    // text.
    L.controls[0].border = LineStyle::Single;
    L.controls[1].border = LineStyle::Single;
    // Help has no items, so choosing its title raises Click on the title itself; File opens a
    // drop-down of two items instead.
    L.menu = {{"fileMenu", "&File", {{"openItem", "&Open"}, {"quitItem", "E&xit"}}}, {"helpTitle", "&Help", {}}};
    return L;
}

// GoogleTest builds a new fixture for each test, so the desktop and the log start out empty every
// time.
struct Fixture : ::testing::Test {
    Headless h;
    std::vector<std::string> log;

    // The factory is called when the form loads, not here, and so captures the position by value.
    // It captures the fixture by pointer, because its handlers write to the fixture's log.
    void registerSample(FormId form, int top = 2, int left = 5) {
        h.tk.registerForm(form, [this, form, top, left] {
            FormDefinition d{sampleLayout(form, top, left), {}};
            const std::string name = nameOf(form);
            // Returns a handler that owns copies of the form's name and the word to log, since the
            // locals of the factory are gone by the time an event arrives. Go on form A logs
            // "A:go".
            auto note = [this, name](const std::string& what) { return [this, name, what](EventArgs&) { log.push_back(name + ":" + what); }; };
            // An empty control name binds the event to the form itself. The KeyPress handler sits
            // on First alone, so text typed into Second arrives unchanged.
            d.bindings = {
                {"", Event::Load, note("load")},
                {"Note", Event::Click, note("note")},
                {"Go", Event::Click, note("go")},
                {"openItem", Event::Click, note("open")},
                {"helpTitle", Event::Click, note("help")},
                {"First", Event::KeyPress, [](EventArgs& a) {
                     if (a.key == 'x') a.key = 'y';  // a handler may change the key
                     if (a.key == '!') a.key = 0;    // or swallow it
                 }},
            };
            return d;
        });
    }
};

TEST_F(Fixture, ShowLoadsOnceAndFocusesFirstTabStop) {
    registerSample(kA);
    h.tk.show(kA);
    // The second show finds the form loaded already, so the log must still hold a single "A:load".
    h.tk.show(kA);
    EXPECT_EQ(log, std::vector<std::string>{"A:load"});
    EXPECT_EQ(h.tk.activeForm()->focused()->name(), "Second");  // tab index 0
}

TEST_F(Fixture, TabAndShiftTabFollowTabIndex) {
    registerSample(kA);
    h.tk.show(kA);
    std::vector<std::string> seen;
    // Starting from Second (0), four Tabs go to First (1), Go (2), round to Second and on to
    // First. Shift+Tab then steps from First back to Second.
    for (int i = 0; i < 4; ++i) {
        h.tk.dispatch(InputEvent::named(KeyCode::Tab));
        seen.push_back(h.tk.activeForm()->focused()->name());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"First", "Go", "Second", "First"}));
    h.tk.dispatch(InputEvent::named(KeyCode::BackTab));
    EXPECT_EQ(h.tk.activeForm()->focused()->name(), "Second");
}

TEST_F(Fixture, KeyPressHandlerChangesOrSwallowsTheKey) {
    registerSample(kA);
    h.tk.show(kA);
    // Second has the focus after show, and the handler under test belongs to First. Of "ax!b", the
    // a and b pass, x becomes y and ! is dropped, which leaves "ayb".
    h.tk.setFocus(kA, "First");
    h.type("ax!b").run();
    EXPECT_EQ(h.tk.form(kA).control("First").text(), "ayb");
}

TEST_F(Fixture, TextBoxEditing) {
    registerSample(kA);
    h.tk.show(kA);
    h.type("hello").run();
    auto& box = h.tk.form(kA).control("Second");
    // Step by step: Home and X give "Xhello", End and Backspace give "Xhell". Left then puts the
    // caret before the last l and Delete removes it, giving "Xhel". The final Left and Right
    // cancel out, so Z lands at the end.
    h.key(InputEvent::named(KeyCode::Home)).type("X").key(InputEvent::named(KeyCode::End)).type("\b");
    h.key(InputEvent::named(KeyCode::Left)).key(InputEvent::named(KeyCode::Delete));
    h.key(InputEvent::named(KeyCode::Left)).key(InputEvent::named(KeyCode::Right)).type("Z").run();
    EXPECT_EQ(box.text(), "XhelZ");
    // Longer than the box: the view scrolls and the caret stays visible.
    h.type("0123456789012345678").run();
    EXPECT_TRUE(h.screen.cursorVisible());
    EXPECT_EQ(h.screen.cursorRow(), 2 + 2 + 3 + 1);  // title bar, menu bar, box top, border
    // The sum is form left, form border, box left and box border, which makes column 8 the first
    // text cell; 13 more is column 21, the last of the 14. The text is 24 characters long here, so
    // an unscrolled caret would lie beyond it.
    EXPECT_LE(h.screen.cursorCol(), 5 + 1 + 1 + 1 + 13);
    EXPECT_TRUE(h.shows("345678"));
}

// A single-line box shows as much of its text as fits after every edit,
// so no character it holds hides before its left edge while there is room
// for it. The box "Second" shows 14 cells, row 8 from column 8.
TEST(SingleLineBox, ShowsAsMuchOfItsTextAsFits) {
    const auto left = InputEvent::named(KeyCode::Left), del = InputEvent::named(KeyCode::Delete);
    const auto backspace = InputEvent::named(KeyCode::Backspace);
    const std::string twenty = "abcdefghijklmnopqrst";
    auto typed = [](const std::string& text) {
        std::vector<InputEvent> events;
        for (char c : text) events.push_back(InputEvent::character(static_cast<uint8_t>(c)));
        return events;
    };
    // Takes the list by value and returns it with the event appended the given number of times, so
    // calls can be nested to build longer scripts.
    auto then = [](std::vector<InputEvent> events, const InputEvent& e, int times) {
        events.insert(events.end(), static_cast<size_t>(times), e);
        return events;
    };
    struct Case {
        const char* what;
        std::vector<InputEvent> events;
        std::string shown;  // the box's cells afterwards
        int caret;          // the cursor's column in them
    };
    // A caret at the end of the text needs a cell of its own, so 20 letters show from the eighth
    // on: 13 letters and a blank. For the Backspaces inside the text, three Lefts put the caret at
    // 17 and ten deletions remove h to q; the ten letters left fit, so the view returns to the
    // start with the caret at 7.
    const Case cases[] = {
        {"16 digits, then 11 Backspaces", then(typed("1234567890123456"), backspace, 11), "12345         ", 5},
        {"30 digits, then 20 Backspaces", then(typed("123456789012345678901234567890"), backspace, 20),
         "1234567890    ", 10},
        {"one Backspace at the end of a long text", then(typed(twenty), backspace, 1), "ghijklmnopqrs ", 13},
        {"Backspaces inside a long text", then(then(typed(twenty), left, 3), backspace, 10), "abcdefgrst    ", 7},
        {"Delete up to the end of a long text", then(then(typed(twenty), left, 5), del, 5), "cdefghijklmno ", 13},
        {"a text as wide as the box, the caret off its end", then(typed("abcdefghijklmn"), left, 1), "abcdefghijklmn",
         13},
        {"a long text: its end and the caret in view", typed(twenty), "hijklmnopqrst ", 13},
    };
    for (const Case& c : cases) {
        // A fresh desktop per case, so that neither text nor scroll position carries over from the
        // one before.
        Headless h;
        h.tk.registerForm(kA, [] { return FormDefinition{sampleLayout(kA), {}}; });
        h.tk.show(kA);
        for (const InputEvent& e : c.events) h.key(e);
        h.run();
        // Comparing all 14 cells, trailing blanks included, also catches letters left on the
        // screen after a deletion.
        EXPECT_EQ(h.row(8).substr(8, 14), c.shown) << c.what;
        EXPECT_EQ(h.screen.cursorCol() - 8, c.caret) << c.what;
    }
}

// A handler that sets a shorter text, and a box scrolled far along that is
// emptied: the view starts at the text's start again.
TEST(SingleLineBox, ATextSetByAHandlerShowsFromItsStart) {
    Headless h;
    h.tk.registerForm(kA, [] { return FormDefinition{sampleLayout(kA), {}}; });
    h.tk.show(kA);
    Control& box = h.tk.form(kA).control("Second");
    // The act step is queued between the keys, so the text is replaced while the view is still
    // scrolled to the end of 30 digits. The new text has its caret at the start, which is why the
    // 7 goes in front of 42. The reference to the box stays good because the form remains loaded
    // throughout.
    h.type("123456789012345678901234567890").act([&box] { box.setText("42"); }).type("7").run();
    EXPECT_EQ(h.row(8).substr(8, 14), "742           ");
    h.act([&box] { box.setText(""); }).type("5").run();
    EXPECT_EQ(h.row(8).substr(8, 14), "5             ");
}

TEST_F(Fixture, ButtonClicksOnEnterSpaceClickAndAccessKey) {
    registerSample(kA);
    h.tk.show(kA);
    h.tk.setFocus(kA, "Go");
    // Enter and Space press the button only while it has the focus, hence the setFocus before.
    // With Alt+G and the mouse click below that makes the four clicks counted at the end.
    h.type("\r ").key(InputEvent::altChar('g')).run();
    auto [r, c] = h.find("Go");
    h.click(r, c).run();
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:go"), 4);
}

TEST_F(Fixture, ClickOnLabelRunsItsHandler) {
    registerSample(kA);
    h.tk.show(kA);
    h.tk.render();
    auto [r, c] = h.find("Click me");
    ASSERT_GE(r, 0);
    // Three cells into the caption, so the click must be matched against the label's whole area
    // and not just its first cell.
    h.click(r, c + 3).run();
    EXPECT_EQ(log.back(), "A:note");
}

TEST_F(Fixture, MenuTitlesAndItemsByAccessKeyClickAndF10) {
    registerSample(kA);
    h.tk.show(kA);
    h.key(InputEvent::altChar('h')).run();
    EXPECT_EQ(log.back(), "A:help");
    h.key(InputEvent::altChar('f')).type("o").run();
    EXPECT_EQ(log.back(), "A:open");
    // F10 selects the first title, Right moves on to Help, and Enter runs it because it has no
    // items. The log ended in "A:open" before, so "A:help" at its end proves a new click.
    h.key(InputEvent::named(KeyCode::F10)).key(InputEvent::named(KeyCode::Right)).type("\r").run();
    EXPECT_EQ(log.back(), "A:help");
    h.tk.render();
    auto [r, c] = h.find("File");
    h.click(r, c).run();
    // Stops the test if the click opened no menu, since the next step looks for an item that only
    // the open drop-down shows.
    ASSERT_NE(h.tk.menuState(), nullptr);
    auto [ir, ic] = h.find("Open");
    h.click(ir, ic).run();
    EXPECT_EQ(log.back(), "A:open");
    EXPECT_EQ(h.tk.menuState(), nullptr);
}

// Keys inside the drop-down of File (Open, Exit), opened by Alt+F: Up and
// Down move through its items and wrap round, Left and Right go to the
// next title, Enter runs the item shown, an access key runs its item, Esc
// closes the menu.
TEST_F(Fixture, KeysMoveThroughAnOpenDropDown) {
    struct Case {
        const char* what;
        std::vector<InputEvent> keys;
        // A state holds the form, the index of the title, the index of the item and whether the
        // drop-down is open. {a, 0, 1, true} is thus Exit under File, and {a, 1, 0, true} the Help
        // title, whose list is empty.
        std::optional<MenuState> after;  // nothing: the menu is closed
        std::vector<std::string> ran;
    };
    const auto down = InputEvent::named(KeyCode::Down), up = InputEvent::named(KeyCode::Up);
    const auto left = InputEvent::named(KeyCode::Left), right = InputEvent::named(KeyCode::Right);
    const auto enter = InputEvent::named(KeyCode::Enter), esc = InputEvent::named(KeyCode::Escape);
    registerSample(kA);
    h.tk.show(kA);
    // The expected states hold this pointer, so the form has to stay loaded through all the cases;
    // no key used in them closes it.
    Form* a = &h.tk.form(kA);
    // Both directions wrap: with two items, two Downs go 0, 1, 0 and one Up goes straight from 0
    // to 1. The two titles wrap in the same way for Right and Left.
    const Case cases[] = {
        {"opened", {}, MenuState{a, 0, 0, true}, {}},
        {"Down", {down}, MenuState{a, 0, 1, true}, {}},
        {"Down past the last", {down, down}, MenuState{a, 0, 0, true}, {}},
        {"Up past the first", {up}, MenuState{a, 0, 1, true}, {}},
        {"Right", {right}, MenuState{a, 1, 0, true}, {}},
        {"Right past the last title", {right, right}, MenuState{a, 0, 0, true}, {}},
        {"Left past the first title", {left}, MenuState{a, 1, 0, true}, {}},
        {"Enter", {enter}, std::nullopt, {"A:open"}},
        {"Down, Up, Enter", {down, up, enter}, std::nullopt, {"A:open"}},
        {"an access key", {InputEvent::character('o')}, std::nullopt, {"A:open"}},
        {"Esc", {down, esc}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // Drops the load entry before the first case and whatever an earlier case ran, so that the
        // log holds just this case's clicks.
        log.clear();
        h.key(InputEvent::altChar('f'));
        for (const InputEvent& k : c.keys) h.key(k);
        h.run();
        const MenuState* state = h.tk.menuState();
        if (c.after) {
            ASSERT_NE(state, nullptr) << c.what;
            EXPECT_EQ(*state, *c.after) << c.what;
            // Closes the menu a case left open, so the next Alt+F starts from a closed one. Esc
            // runs no item and therefore leaves the log as the case made it.
            h.key(esc).run();
        } else {
            EXPECT_EQ(state, nullptr) << c.what;
        }
        EXPECT_EQ(log, c.ran) << c.what;
    }
}

TEST_F(Fixture, ClickOnLowerFormBringsItToFrontWithoutClickingThrough) {
    registerSample(kA, 2, 5);
    registerSample(kB, 6, 30);
    h.tk.show(kA);
    h.tk.show(kB);
    EXPECT_EQ(h.tk.zOrder(), (std::vector<FormId>{kA, kB}));
    h.tk.render();
    // A's label stands on row 4 from column 26, while B starts at row 6. That cell belongs to A
    // whichever of the two forms is in front.
    auto [r, c] = h.find("Click me");  // A's label, not covered by B
    h.click(r, c).run();
    EXPECT_EQ(h.tk.zOrder(), (std::vector<FormId>{kB, kA}));
    // The first click raises A and goes no further, so the log still ends with B's load. The same
    // click repeated reaches the label, since A is in front by then.
    EXPECT_EQ(log.back(), "B:load");
    h.click(r, c).run();
    EXPECT_EQ(log.back(), "A:note");
}

TEST_F(Fixture, CloseCommandUnloadsAndHideKeepsLoaded) {
    registerSample(kA);
    registerSample(kB, 6, 30);
    h.tk.show(kA);
    h.tk.show(kB);
    h.key(InputEvent::named(KeyCode::F4, true)).run();
    EXPECT_FALSE(h.tk.isLoaded(kB));
    // Closing the front form hands activity to the next one down, which is what lets the Ctrl+W
    // below reach A.
    EXPECT_EQ(h.tk.activeForm()->id(), kA);
    h.key(InputEvent::ctrlChar('w')).run();
    EXPECT_FALSE(h.tk.isLoaded(kA));
    // The control menu, by Alt+Space and by a click on the control box: its one item closes.
    h.tk.show(kA);
    h.key(InputEvent::altChar(' ')).type("c").run();
    EXPECT_FALSE(h.tk.isLoaded(kA));
    h.tk.show(kA);
    // Row 2 is the title bar and column 6 the cell after the form's left edge, where the control
    // box sits. Enter then runs the menu's single item.
    h.click(2, 6).type("\r").run();
    EXPECT_FALSE(h.tk.isLoaded(kA));
    h.tk.show(kA);
    h.tk.hide(kA);
    EXPECT_TRUE(h.tk.isLoaded(kA));
    EXPECT_FALSE(h.tk.isVisible(kA));
}

// Ctrl+F4, Ctrl+W and Ctrl+Shift+W close the form alike, from the form
// and from an open drop-down of its menu.
TEST_F(Fixture, EveryCloseKeyClosesFromTheFormAndFromAnOpenMenu) {
    registerSample(kA);
    const InputEvent closeKeys[] = {InputEvent::named(KeyCode::F4, true), InputEvent::ctrlChar('w'),
                                    InputEvent::ctrlChar('W')};
    for (const InputEvent& close : closeKeys) {
        for (const bool menuOpen : {false, true}) {
            // The previous round unloaded the form, so each show loads it anew and every
            // combination of key and menu starts alike.
            h.tk.show(kA);
            if (menuOpen) h.key(InputEvent::altChar('f'));
            h.key(close).run();
            EXPECT_FALSE(h.tk.isLoaded(kA)) << describe(close) << (menuOpen ? " with the File menu open" : "");
            // The menu state points at its form, so it must go when the form closes; otherwise it
            // would refer to a form that is no longer loaded.
            EXPECT_EQ(h.tk.menuState(), nullptr) << describe(close);
        }
    }
}

TEST_F(Fixture, CloseCommandBindingReplacesUnload) {
    h.tk.registerForm(kC, [this] {
        // A CloseCommand handler on the form takes the place of unloading. This one only logs, so
        // the form stays loaded after Ctrl+F4.
        return FormDefinition{sampleLayout(kC), {{"", Event::CloseCommand, [this](EventArgs&) { log.push_back("close"); }}}};
    });
    h.tk.show(kC);
    h.key(InputEvent::named(KeyCode::F4, true)).run();
    EXPECT_TRUE(h.tk.isLoaded(kC));
    EXPECT_EQ(log.back(), "close");
}

// The type is the number given to msgBox: 0 has OK, 1 has OK and Cancel. An answer of 1 stands for
// OK and 2 for Cancel; Esc on type 0 answers 1 as well.
struct BoxCase {
    const char* name;
    int type;
    std::vector<InputEvent> keys;
    int expected;
};

TEST_F(Fixture, MessageBoxAnswers) {
    const std::vector<BoxCase> cases = {
        {"enter on OK", 0, {InputEvent::named(KeyCode::Enter)}, 1},
        {"esc, type 0", 0, {InputEvent::named(KeyCode::Escape)}, 1},
        {"enter on OK, type 1", 1, {InputEvent::named(KeyCode::Enter)}, 1},
        {"esc, type 1", 1, {InputEvent::named(KeyCode::Escape)}, 2},
        {"tab then enter", 1, {InputEvent::named(KeyCode::Tab), InputEvent::named(KeyCode::Enter)}, 2},
        {"ctrl+f4, type 1", 1, {InputEvent::named(KeyCode::F4, true)}, 2},
    };
    for (const BoxCase& c : cases) {
        // Queued first, because msgBox reads input until it has an answer and returns only then.
        for (const InputEvent& e : c.keys) h.key(e);
        EXPECT_EQ(h.tk.msgBox("Question?", c.type, "Save"), c.expected) << c.name;
        // An empty queue shows that the box used every key of the case. In "tab then enter", a box
        // that closed on Tab would leave Enter behind for the next case.
        EXPECT_TRUE(h.source.empty()) << c.name;
    }
}

TEST_F(Fixture, MessageBoxClickAndLayout) {
    registerSample(kA);
    h.tk.show(kA);
    // The click lands on Cancel, found on the screen as the box shows it.
    struct ClickCancel : toolkit::EventSource {
        Headless& h;
        bool sent = false;
        explicit ClickCancel(Headless& h) : h(h) {}
        // Called when the box waits for input, so it is on the screen by then and can be searched.
        // The caption's carriage return splits it in two, so each line is looked for by itself.
        InputEvent next(const Screen&) override {
            // A second call means the click did not close the box; throwing ends the test where
            // another click could repeat forever.
            if (sent) throw EndOfInput();
            sent = true;
            auto [r, c] = h.find("Cancel");
            EXPECT_TRUE(h.shows(" Delete "));
            EXPECT_TRUE(h.shows("First line"));
            EXPECT_TRUE(h.shows("second line"));
            return InputEvent::click(r, c + 1);
        }
    } source(h);
    // A second desktop draws on the same screen but takes its input from the source above, because
    // the helper's own desktop reads the queued script.
    Desktop tk(h.screen, source);
    EXPECT_EQ(tk.msgBox("First line\rsecond line", 1, "Delete"), 2);
}

TEST_F(Fixture, InputBoxOkCancelEsc) {
    // Enter in the entry field accepts the text. Cancel and Esc give back an empty string even
    // though "abc" was typed, so a caller cannot tell them from an empty entry.
    h.type("Blue van\r");
    EXPECT_EQ(h.tk.inputBox("Name?", "New Entry"), "Blue van");
    h.type("abc\t\t\r");  // Tab to OK, Tab to Cancel, Enter
    EXPECT_EQ(h.tk.inputBox("Name?", "New Entry"), "");
    h.type("abc\x1b");
    EXPECT_EQ(h.tk.inputBox("Name?", "New Entry"), "");
    h.type("xy\t\r");
    EXPECT_EQ(h.tk.inputBox("Name?", "New Entry"), "xy");
}

TEST_F(Fixture, ModalBoxOnEmptyScriptFailsInsteadOfHanging) {
    // Nothing is queued, so no answer can ever come; the exception turns what would be an endless
    // wait into a failure the test can see.
    EXPECT_THROW(h.tk.msgBox("Waiting", 0, ""), InputStarved);
}

TEST(LabelText, WrapsAtBlanksAndHonoursCarriageReturnAndAccessKeys) {
    // The first line takes 29 cells, and " with" would bring it to 34, over the limit of 32. The
    // blank at the break is dropped, while the one at the start of the caption stays.
    auto lines = wrapCaption(" Press Number or Click Choice with Mouse", 32);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, " Press Number or Click Choice");
    EXPECT_EQ(lines[1].text, "with Mouse");
    lines = wrapCaption("one\rtwo", 20);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "two");
    // A word longer than the line is cut at the width: "abcd", "efgh", "ij".
    lines = wrapCaption("abcdefghij", 4);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].text, "ij");
    // A doubled & shows as one and marks nothing; a single & vanishes and marks the next letter.
    // The position counts cells as shown, so x is at 8 in "Save & Exit". accessKey gives the
    // letter in upper case, or 0 if there is none.
    lines = wrapCaption("Save && E&xit", 20);
    EXPECT_EQ(lines[0].text, "Save & Exit");
    EXPECT_EQ(lines[0].accessPos, 8);
    EXPECT_EQ(accessKey("E&xit"), 'X');
    EXPECT_EQ(accessKey("A && B"), 0);
    // Text from data, put into a caption, shows as it stands and marks no key.
    for (const std::string data : {"R&D van", "A&&B", "&", "Tom & Jerry", "end&"}) {
        const auto shown = wrapCaption("Vehicle: " + escapeAccessKeys(data), 40);
        ASSERT_EQ(shown.size(), 1u) << data;
        EXPECT_EQ(shown[0].text, "Vehicle: " + data);
        EXPECT_EQ(shown[0].accessPos, -1) << data;
    }
    // Unescaped, the & in the data would count as a mark of its own; escaped, it leaves S as the
    // caption's key.
    EXPECT_EQ(accessKey("&Save " + escapeAccessKeys("R&D")), 'S');
}

TEST_F(Fixture, LabelAlignmentAndBorders) {
    h.tk.registerForm(kL, [] {
        FormLayout L = sampleLayout(kL);
        // Without menu, border and offset the client area starts at row 0, column 0, so the
        // control positions are screen positions as well.
        L.menu.clear();
        L.border = FormBorder::None;
        L.top = 0;
        L.left = 0;
        L.controls = {control("Centred", Kind::Label, 0, 0, 3, 20, 0, "mid"),
                      control("Right", Kind::Label, 3, 0, 1, 20, 0, "end")};
        L.controls[0].border = LineStyle::Double;
        L.controls[0].align = Align::Center;
        L.controls[1].align = Align::Right;
        return FormDefinition{L, {}};
    });
    h.tk.show(kL);
    h.tk.render();
    EXPECT_EQ(h.row(0).substr(0, 20), "\xC9" + std::string(18, '\xCD') + "\xBB");
    // Inside the border are 18 cells and "mid" takes 3. The 15 left over split into 7 before and 8
    // after, the odd blank going to the right.
    EXPECT_EQ(h.row(1).substr(0, 20), "\xBA       mid        \xBA");
    EXPECT_EQ(h.row(3).substr(0, 20), std::string(17, ' ') + "end");
}

}  // namespace

namespace {

TEST_F(Fixture, ReadOnlyTextBoxMovesButDoesNotChange) {
    h.tk.registerForm(kR, [] {
        FormLayout L = sampleLayout(kR);
        L.controls = {control("View", Kind::TextBox, 0, 0, 5, 30)};
        L.controls[0].multiLine = true;
        L.controls[0].readOnly = true;
        L.controls[0].caption = "one\rtwo\rthree";
        return FormDefinition{L, {}};
    });
    h.tk.show(kR);
    h.type("x\b\r").key(InputEvent::named(KeyCode::Delete)).key(InputEvent::named(KeyCode::Down)).run();
    const Control& view = h.tk.form(kR).control("View");
    EXPECT_EQ(view.text(), "one\rtwo\rthree");
    EXPECT_EQ(view.buffer().caretLine(), 1u);
}

// A form at the screen's top left: a multi-line box of 40 lines showing 7
// (rows 5..11, columns 2..28 inside its border), a single-line box below it
// and a label beside it.
FormLayout wheelLayout() {
    FormLayout L = sampleLayout(kW, 2, 0);
    L.height = 20;
    L.width = 60;
    // Line has tab index 0 and so gets the focus, which lets the tests show that the wheel works
    // on View without it.
    L.controls = {control("Line", Kind::TextBox, 10, 0, 3, 20, 0), control("View", Kind::TextBox, 0, 0, 10, 30, 1),
                  control("Note", Kind::Label, 0, 40, 1, 12, 0, "Note")};
    L.controls[0].border = LineStyle::Single;
    L.controls[1].border = LineStyle::Single;
    L.controls[1].multiLine = true;
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r";
    text.pop_back();
    L.controls[1].caption = text;
    return L;
}

TEST_F(Fixture, WheelScrollsTheMultiLineBoxUnderThePointer) {
    struct Case {
        const char* what;
        std::vector<InputEvent> events;
        size_t top;  // View's first line shown afterwards
    };
    // The last argument is the direction, 1 for down and -1 for up. One notch scrolls three lines.
    auto down = [](int row, int col) { return InputEvent::wheel(row, col, 1); };
    auto up = [](int row, int col) { return InputEvent::wheel(row, col, -1); };
    // Twenty notches ask for 60 lines but stop at 33, since 40 lines less the 7 shown is the
    // furthest top. Two notches down and one up give 3 + 3 - 3 = 3.
    const Case cases[] = {
        {"a notch down", {down(6, 10)}, 3},
        {"on the box's border and scroll bar too", {down(4, 1), down(8, 29)}, 6},
        {"down and back up", {down(6, 10), down(6, 10), up(11, 2)}, 3},
        {"no further than the last page", std::vector<InputEvent>(20, down(6, 10)), 33},
        {"no further than the first line", {down(6, 10), up(6, 10), up(6, 10)}, 0},
        {"over the single-line box", {down(15, 5)}, 0},
        {"over a label", {down(4, 42)}, 0},
        {"over the form's background", {down(8, 35)}, 0},
        {"on the title bar", {down(2, 10)}, 0},
        {"outside every form", {down(23, 70)}, 0},
        {"while a menu is open", {InputEvent::named(KeyCode::F10), down(6, 10)}, 0},
    };
    for (const Case& c : cases) {
        Headless h;
        h.tk.registerForm(kW, [] { return FormDefinition{wheelLayout(), {}}; });
        h.tk.show(kW);
        for (const InputEvent& e : c.events) h.key(e);
        h.run();
        const Control& view = h.tk.form(kW).control("View");
        EXPECT_EQ(view.buffer().topLine(), c.top) << c.what;
        // The wheel moves neither the focus nor the caret.
        EXPECT_EQ(h.tk.activeForm()->focused()->name(), "Line") << c.what;
        EXPECT_EQ(view.buffer().caretLine(), 0u) << c.what;
        EXPECT_EQ(view.buffer().caretColumn(), 0u) << c.what;
        if (c.top > 0) {
            EXPECT_TRUE(h.shows("line " + std::to_string(c.top) + " ")) << c.what;
        }
    }
}

TEST_F(Fixture, WheelOverAFormInFrontOrBehindAModalBoxDoesNothing) {
    h.tk.registerForm(kW, [] { return FormDefinition{wheelLayout(), {}}; });
    registerSample(kA, 4, 20);  // covers the View's right part from column 20
    h.tk.show(kW);
    h.tk.show(kA);
    // Column 25 is inside A, which lies over View there, so the notch goes to A and must not pass
    // through to the box behind it.
    h.key(InputEvent::wheel(8, 25, 1)).run();
    EXPECT_EQ(h.tk.form(kW).control("View").buffer().topLine(), 0u);
    EXPECT_EQ(h.tk.zOrder().back(), kA);
    h.key(InputEvent::wheel(8, 5, 1)).run();  // the uncovered part
    EXPECT_EQ(h.tk.form(kW).control("View").buffer().topLine(), 3u);

    h.key(InputEvent::wheel(8, 5, 1)).type("\r");
    h.tk.msgBox("Wait");
    EXPECT_EQ(h.tk.form(kW).control("View").buffer().topLine(), 3u);
}

TEST_F(Fixture, FormThatTakesNoFocusStaysOnTopButNeverActive) {
    registerSample(kA);
    h.tk.registerForm(kBanner, [] {
        FormLayout L = sampleLayout(kBanner, 0, 0);
        L.border = FormBorder::None;
        L.menu.clear();
        L.height = 1;
        L.controls.clear();
        // Being last in the z-order and being active are separate here: the banner is drawn on
        // top, yet a click on it leaves A active and the typed k goes to A's Second.
        L.takesFocus = false;
        return FormDefinition{L, {}};
    });
    h.tk.show(kA);
    h.tk.show(kBanner);
    EXPECT_EQ(h.tk.zOrder().back(), kBanner);
    EXPECT_EQ(h.tk.activeForm()->id(), kA);
    h.click(0, 3).type("k").run();
    EXPECT_EQ(h.tk.activeForm()->id(), kA);
    EXPECT_EQ(h.tk.form(kA).control("Second").text(), "k");
}

}  // namespace

// Access letters carry a mark, for terminals that cannot show their colour:
// exactly the letters after "&" in menu titles and items, buttons and labels.
TEST(AccessLetters, EveryCaptionMarksItsLetterAndNothingElse) {
    Headless h;
    h.tk.registerForm(kA, [] {
        FormLayout L = sampleLayout(kA);
        L.controls[3].caption = "&Name";
        return FormDefinition{L, {}};
    });
    h.tk.show(kA);
    // Redraws and gathers the marked cells from top to bottom and left to right, so the order of
    // the letters also tells where they stand.
    auto marked = [&h] {
        std::string letters;
        h.tk.render();
        for (const auto& row : h.screen.visible())
            for (const Cell& cell : row)
                if (cell.access) letters += static_cast<char>(cell.ch);
        return letters;
    };
    EXPECT_EQ(marked(), "FHNG");  // the menu bar, the label, the button, row by row
    h.key(InputEvent::altChar('f'));
    h.run();
    EXPECT_EQ(marked(), "FHNOxG") << "the open menu's items as well, the selected one included";
}
