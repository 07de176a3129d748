// What the toolkit gives a search and a help key: cells of a text box
// marked in the highlight colours, a footer on a form's bottom border, the
// one-row input box, and F1 handed to the program unless a box is up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/headless.h"
#include "toolkit/canvas.h"

using namespace toolkit;
using testing_support::Headless;

namespace {

constexpr FormId kForm{1};

// A form at row 2, column 5 of 10 x 30 with a multi-line box: its text at
// screen row 3, column 6 onwards.
void registerBoxForm(Headless& h) {
    // With no menu the client area starts one row and one column inside the form's corner, and the
    // 8 x 28 box fills it, so column n of the text is screen column 6 + n until the view scrolls.
    h.tk.registerForm(kForm, [] {
        return FormDefinition{.layout = {.form = kForm, .caption = "Form", .top = 2, .left = 5, .height = 10, .width = 30,
                                         .controls = {{.name = "Text", .kind = Kind::TextBox, .top = 0, .left = 0,
                                                       .height = 8, .width = 28, .back = 15, .fore = 0,
                                                       .multiLine = true}}}};
    });
    h.tk.show(kForm);
}

// Marks the given columns of every line.
class Columns : public TextMarks {
public:
    explicit Columns(std::vector<std::pair<size_t, size_t>> spans) : spans_(std::move(spans)) {}
    // Clips each half-open span [b, e) to the window of columns asked for and appends what is
    // left, whatever the line. With the window starting at column 2, {1, 3} comes back as {2, 3};
    // a span wholly outside is skipped.
    void marks(size_t, size_t from, size_t columns, std::vector<std::pair<size_t, size_t>>& spans) const override {
        for (auto [b, e] : spans_)
            if (e > from && b < from + columns) spans.emplace_back(std::max(b, from), std::min(e, from + columns));
    }

private:
    std::vector<std::pair<size_t, size_t>> spans_;
};

// Turns each cell that lacks either highlight colour into a dot, then keeps 12 columns from column
// 6, where the box begins.
std::string highlighted(Headless& h, int row) {
    std::string out;
    for (int col = 0; col < kCols; ++col) {
        const Cell& c = h.screen.at(row, col);
        out.push_back(c.fg == kHighlightFore && c.bg == kHighlightBack ? static_cast<char>(c.ch) : '.');
    }
    return out.substr(6, 12);
}

// Spans count columns of the text, not of the view: after scrolling by 2, the c of {1, 3} stands
// in the first column shown. Setting a text drops the marks, even where the new text has letters
// in the marked columns.
TEST(TextMarks, MarkedCellsShowInTheHighlightColours) {
    Headless h;
    registerBoxForm(h);
    Control& text = h.tk.form(kForm).control("Text");
    text.setText("abcdefgh\rxy");
    text.setMarks(std::make_shared<Columns>(std::vector<std::pair<size_t, size_t>>{{1, 3}, {5, 20}}));
    h.tk.render();
    EXPECT_EQ(highlighted(h, 3), ".bc..fgh....") << "a span past the line's end stops with it";
    EXPECT_EQ(highlighted(h, 4), ".y..........");
    text.buffer().scrollColumns(2);
    h.tk.render();
    EXPECT_EQ(highlighted(h, 3), "c..fgh......") << "columns from the left one shown";
    text.setText("abcdefgh");
    h.tk.render();
    EXPECT_EQ(highlighted(h, 3), "............") << "new text, no marks";
}

// The bottom border is row 2 + 10 - 1 = 11. A footer keeps clear of both corners and of one line
// cell beside each, and has a blank on either side, so 30 columns hold at most 30 - 6 = 24
// characters of it.
TEST(Footer, OnTheBottomBorderOnlyWhileSet) {
    Headless h;
    registerBoxForm(h);
    Form& f = h.tk.form(kForm);
    const std::string plain = "\xC0" + std::string(28, '\xC4') + "\xD9";
    h.tk.render();
    EXPECT_EQ(h.row(11).substr(5, 30), plain);
    f.setFooter("match 3 of 12");
    h.tk.render();
    EXPECT_EQ(h.row(11).substr(5, 30), "\xC0\xC4 match 3 of 12 " + std::string(12, '\xC4') + "\xD9");
    EXPECT_EQ(f.caption(), "Form");
    f.setFooter(std::string(40, 'x'));
    h.tk.render();
    EXPECT_EQ(h.row(11).substr(5, 30), "\xC0\xC4 " + std::string(24, 'x') + " \xC4\xD9") << "cut to fit the corners";
    f.setFooter("");
    h.tk.render();
    EXPECT_EQ(h.row(11).substr(5, 30), plain);
}

// inputLine returns only once its box has closed, so the keys that answer it have to be queued
// before the call.
TEST(InputLine, AnInputBoxOfOneRow) {
    Headless h;
    h.type("fuel\r");
    EXPECT_EQ(h.tk.inputLine("Find:", "Search"), "fuel");
    h.type("abc\x1b");
    EXPECT_EQ(h.tk.inputLine("Find:", "Search"), "");
    h.type("abc\t\t\r");  // Tab to OK, Tab to Cancel, Enter
    EXPECT_EQ(h.tk.inputLine("Find:", "Search"), "");
    h.type(std::string(60, 'w') + "\r");
    EXPECT_EQ(h.tk.inputLine("Find:", "Search"), std::string(60, 'w')) << "longer than the entry: it scrolls";
    ASSERT_EQ(h.boxes().size(), 4u);
    EXPECT_EQ(h.boxes()[0], (testing_support::BoxSeen{"Find:", "Search", true}));
    h.type("ab");
    // Queued behind the two letters, this check runs while inputLine holds the box open; after the
    // call returns there is no box left to look at. The 6 x 44 box starts at row (25 - 6) / 2 = 9
    // and column (80 - 44) / 2 = 18.
    h.act([&] {
        h.tk.render();
        const auto [row, col] = h.find("Find: ab");
        EXPECT_EQ(row, 11) << "the prompt's row, centred";
        EXPECT_TRUE(h.shows(" Search "));
        EXPECT_EQ(h.tk.activeForm()->outer(), (Rect{9, 18, 6, 44}));
    });
    h.type("\r");
    EXPECT_EQ(h.tk.inputLine("Find:", "Search"), "ab");
}

TEST(HelpKey, F1GoesToTheProgramUnlessABoxIsUp) {
    Headless h;
    registerBoxForm(h);
    std::vector<FormId> asked;
    h.tk.setHelp([&](Form& f) { asked.push_back(f.id()); });
    h.key(InputEvent::named(KeyCode::F1));
    h.key(InputEvent::named(KeyCode::F1, false, false, true));  // Shift+F1: nothing
    h.key(InputEvent::named(KeyCode::F1, true));                // Ctrl+F1: nothing
    h.run();
    EXPECT_EQ(asked, std::vector<FormId>{kForm});
    // F1 is already waiting when the box opens, so the box gets it and not the form; the Enter
    // behind it presses OK, hence the 1.
    h.key(InputEvent::named(KeyCode::F1)).type("\r");
    EXPECT_EQ(h.tk.msgBox("Waiting"), 1);
    h.key(InputEvent::named(KeyCode::F1)).type("x\r");
    EXPECT_EQ(h.tk.inputBox("Name?"), "x");
    EXPECT_EQ(asked, std::vector<FormId>{kForm}) << "a message or input box keeps F1";
}

}  // namespace
