// Searching in the manual viewer, as the user sees it: the Search box, the
// caret and the view on the match, the marked cells, the count and the
// notices on the bottom border, read from the screen's cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/manual_viewer.h"
#include "support/forms_harness.h"
#include "support/viewer_cells.h"

namespace {

using toolkit::FormId;

using testing_support::writeFile;
using toolkit::InputEvent;
using toolkit::KeyCode;

using namespace viewer_cells;

// A run of cells in the highlight colours: screen row, column, characters.
struct Marked {
    int row, col;
    std::string text;
    bool operator==(const Marked&) const = default;
};
// Lets a failed comparison print the runs in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Marked& m) {
    return out << "(" << m.row << ", " << m.col << ", \"" << m.text << "\")";
}

struct Viewer : testing_support::FormsHarness {
    // The manual is written before the viewer opens, so that the viewer has this text to read.
    // Tests send keys after this and look at the screen once `run` has returned.
    Viewer& open(const std::string& manual) {
        writeFile("instruct.doc", manual);
        forms::openManual(env);
        return *this;
    }
    std::vector<Marked> marked() {
        std::vector<Marked> runs;
        for (int r = kFirstTextRow; r < kFirstTextRow + kTextRows; ++r)
            for (int c = kTextColumn; c < kTextColumn + kTextColumns; ++c) {
                const toolkit::Cell& cell = screen.at(r, c);
                if (cell.fg != 7 || cell.bg != 0) continue;
                // A cell joins the last run only if it is on the same row and directly to its
                // right. For "fuel fuel" the first run covers columns 2 to 5, and the next marked
                // cell is at 7, so a second run begins. Matches that touch would come out as one
                // run.
                if (!runs.empty() && runs.back().row == r && runs.back().col + static_cast<int>(runs.back().text.size()) == c)
                    runs.back().text.push_back(static_cast<char>(cell.ch));
                else
                    runs.push_back({r, c, std::string(1, static_cast<char>(cell.ch))});
            }
        return runs;
    }
    // The text on the bottom border, "" where it is a plain line.
    std::string footer() {
        const std::string border = row(kBottomBorder);
        const std::string plain = "\xC0" + std::string(78, '\xC4') + "\xD9";
        if (border == plain) return "";
        // The text starts at index 3, after the corner, one line cell and a blank. The search for
        // the next line cell starts at 2 to pass over the one at index 1. For "match 1 of 1" it is
        // found at 16, and 16 - 4 = 12 characters leave out the closing blank. A notice that
        // itself held the character \xC4 would be cut short there.
        const size_t end = border.find('\xC4', 2);
        return border.substr(3, end - 4);
    }
    std::pair<int, int> cursor() { return {screen.cursorRow(), screen.cursorCol()}; }
    // Here `r` counts from the first text row, unlike the rows in `Marked` and `cursor`, which
    // count from the top of the screen.
    std::string textRow(int r) { return row(kFirstTextRow + r).substr(kTextColumn, kTextColumns); }
};

// The matching line reads "the fuel line N", so its match is at column 4 and not at the line's
// start. That lets a test tell the caret on the match from a caret merely on the line.
std::string numbered(int lines, int matchAt) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += (i == matchAt ? "the fuel line " : "line ") + std::to_string(i) + "\r\n";
    return text;
}

TEST(ViewerSearch, FindsAndMarksOnTheScreen) {
    // The match is at column 100, so the view has to scroll right. The caret ends on screen column
    // 72, which is text column 70 of the view, so the view starts at column 30 and shows 70 dots
    // before the match.
    const std::string far = std::string(100, '.') + "fuel\r\n";
    struct Case {
        const char* name;
        std::string manual;
        std::vector<InputEvent> before;  // keys in the viewer first
        std::string keys;
        std::pair<int, int> cursor;
        std::string footer;
        std::vector<Marked> marked;
        std::string firstRow;  // the view's top row, where it matters
    } const cases[] = {
        {"CR LF", "one\r\ntwo fuel\r\nthree\r\n", {}, "/fuel\r", {5, 6}, "match 1 of 1", {{5, 6, "fuel"}}, "one"},
        {"LF only", "one\ntwo fuel\nthree\n", {}, "/fuel\r", {5, 6}, "match 1 of 1", {{5, 6, "fuel"}}, "one"},
        {"a tab before it", "a\tfuel\r\n", {}, "/fuel\r", {4, 10}, "match 1 of 1", {{4, 10, "fuel"}}, "a       fuel"},
        {"a byte-order mark", "\xEF\xBB\xBF" "fuel here\r\n", {}, "/fuel\r", {4, 2}, "match 1 of 1", {{4, 2, "fuel"}}, "fuel here"},
        {"past the last visible column", far, {}, "/fuel\r", {4, 72}, "match 1 of 1", {{4, 72, "fuel"}}, std::string(70, '.') + "fuel"},
        {"on the first line, at the caret", "fuel one\r\nfuel two\r\n", {}, "/fuel\r", {4, 2}, "match 1 of 2",
         {{4, 2, "fuel"}, {5, 2, "fuel"}}, "fuel one"},
        {"on the last line", numbered(60, 59), {}, "/fuel\r", {21, 6}, "match 1 of 1", {{21, 6, "fuel"}}, "line 42"},
        {"none", "one\r\ntwo\r\n", {}, "/fuel\r", {4, 2}, "Not found: fuel", {}, "one"},
        {"many on one line, the next", "fuel fuel fuel\r\n", {}, "/fuel\rn", {4, 7}, "match 2 of 3",
         {{4, 2, "fuel"}, {4, 7, "fuel"}, {4, 12, "fuel"}}, "fuel fuel fuel"},
        {"n past the last wraps to the top", "a fuel\r\nb fuel\r\n", {}, "/fuel\rnn", {4, 4},
         "match 1 of 2   Search wrapped to the top", {{4, 4, "fuel"}, {5, 4, "fuel"}}, "a fuel"},
        {"N before the first wraps to the bottom", "a fuel\r\nb fuel\r\n", {}, "/fuel\rN", {5, 4},
         "match 2 of 2   Search wrapped to the bottom", {{4, 4, "fuel"}, {5, 4, "fuel"}}, "a fuel"},
        {"N after n", "a fuel\r\nb fuel\r\n", {}, "/fuel\rnN", {4, 4}, "match 1 of 2", {{4, 4, "fuel"}, {5, 4, "fuel"}}, "a fuel"},
        {"after the caret on its own line",
         "fuel\r\nxfuel fuel\r\n",
         {InputEvent::named(KeyCode::Down), InputEvent::named(KeyCode::Right), InputEvent::named(KeyCode::Right)},
         "/fuel\r", {5, 8}, "match 3 of 3", {{4, 2, "fuel"}, {5, 3, "fuel"}, {5, 8, "fuel"}}, "fuel"},
        {"from the last match, Enter wraps", "a fuel\r\n", {InputEvent::named(KeyCode::End)}, "/fuel\r", {4, 4},
         "match 1 of 1   Search wrapped to the top", {{4, 4, "fuel"}}, "a fuel"},
        {"Esc changes nothing", "a fuel\r\n", {}, "/fuel\x1b", {4, 2}, "", {}, "a fuel"},
        {"Enter on no text changes nothing", "a fuel\r\n", {}, "/\r", {4, 2}, "", {}, "a fuel"},
        {"n and N before a search do nothing", "a fuel\r\n", {}, "nN", {4, 2}, "", {}, "a fuel"},
        {"Esc leaves the search before it", "a fuel\r\nb one\r\n", {}, "/fuel\r/one\x1bn", {4, 4},
         "match 1 of 1   Search wrapped to the top", {{4, 4, "fuel"}}, "a fuel"},
        {"another search replaces it", "a fuel\r\nb one\r\n", {}, "/fuel\r/one\r", {5, 4}, "match 1 of 1", {{5, 4, "one"}}, "a fuel"},
        {"a new search with no match", "a fuel\r\n", {}, "/fuel\r/zz\rn", {4, 4}, "Not found: zz", {}, "a fuel"},
        {"smart case: a capital finds only its case", "fuel Fuel FUEL\r\n", {}, "/Fuel\r", {4, 7}, "match 1 of 1",
         {{4, 7, "Fuel"}}, "fuel Fuel FUEL"},
        {"small letters find every case", "fuel Fuel FUEL\r\n", {}, "/fuel\rn", {4, 7}, "match 2 of 3",
         {{4, 2, "fuel"}, {4, 7, "Fuel"}, {4, 12, "FUEL"}}, "fuel Fuel FUEL"},
        {"UTF-8 found as it is shown", "caf\xC3\xA9 au lait\r\n", {}, "/\x82 au\r", {4, 5}, "match 1 of 1",
         {{4, 5, "\x82 au"}}, "caf\x82 au lait"},
    };
    for (const Case& c : cases) {
        // A new viewer for each case, so that no search or caret position carries over.
        Viewer v;
        v.open(c.manual);
        for (const InputEvent& e : c.before) v.key(e);
        v.type(c.keys).run();
        EXPECT_EQ(v.cursor(), c.cursor) << c.name;
        EXPECT_EQ(v.footer(), c.footer) << c.name;
        EXPECT_EQ(v.marked(), c.marked) << c.name;
        // Only the start of the row is compared, as far as the expected text goes; a case with an
        // empty `firstRow` would check nothing.
        EXPECT_EQ(v.textRow(0).substr(0, c.firstRow.size()), c.firstRow) << c.name;
        // Notices belong on the bottom border, so the form's caption has to stay as it was.
        EXPECT_EQ(v.tk.form(FormId::ManualViewer).caption(), "Information") << c.name;
    }
}

// `/` and Ctrl+F open the same box: caption "Search", the prompt "Find:",
// OK and Cancel, over the viewer.
TEST(ViewerSearch, AsksInTheSearchBox) {
    for (const InputEvent& opener : {InputEvent::character('/'), InputEvent::ctrlChar('f')}) {
        Viewer v;
        v.open("a fuel\r\n");
        v.key(opener).type("fuel\r").run();
        // The count is asserted first because the next line reads the first box.
        ASSERT_EQ(v.boxes().size(), 1u) << describe(opener);
        EXPECT_EQ(v.boxes()[0], (testing_support::BoxSeen{"Find:", "Search", true}));
        EXPECT_EQ(v.footer(), "match 1 of 1");
    }
    Viewer v;
    v.open("a fuel\r\n");
    v.type("/fu");
    // The check stands between the two halves of the entry, so it sees the box still open with
    // "fu" typed. `render` comes first so that the cells show the current state.
    v.act([&] {
        v.tk.render();
        EXPECT_TRUE(v.shows(" Search ")) << "the box's caption";
        EXPECT_TRUE(v.shows("Find: fu")) << "the prompt with the entry beside it";
        EXPECT_EQ(v.tk.activeForm()->outer().height, 6) << "a small box";
    });
    // The rest of the word and Enter complete the search and close the box that the check left
    // open.
    v.type("el\r").run();
}

// The search ends when the viewer closes: reopened, nothing is marked, the
// border is plain, and `n` does nothing.
TEST(ViewerSearch, EndsWhenTheViewerCloses) {
    // The viewer is closed once with Esc and once through Alt+F and then x, since both ways out
    // must end the search.
    for (const char* close : {"\x1b", ""}) {
        Viewer v;
        writeFile("VEH.001", "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n");
        v.tk.show(FormId::MainMenu);
        v.open("a fuel\r\nb fuel\r\n");
        v.type("/fuel\r");
        if (*close) v.type(close);
        else v.key(InputEvent::altChar('f')).type("x");
        v.run();
        // Without this check, a viewer that had stayed open would make the checks after it
        // meaningless.
        EXPECT_FALSE(v.tk.isVisible(FormId::ManualViewer));
        // Opened with the same `env` and without writing the manual again, so a search kept from
        // the first viewing would still find its matches in the same text. `n` would then move the
        // caret off (4, 2) and put a count on the border.
        forms::openManual(v.env);
        v.type("n").run();
        EXPECT_EQ(v.footer(), "") << (*close ? "Esc" : "Exit");
        EXPECT_TRUE(v.marked().empty());
        EXPECT_EQ(v.cursor(), (std::pair<int, int>{4, 2}));
    }
}

// The marks follow the view: scrolled down, the matches on the rows now
// shown are marked, and one cut by the left edge shows its visible part.
TEST(ViewerSearch, MarksEveryMatchOnTheRowsShown) {
    std::string manual;
    for (int i = 0; i < 40; ++i) manual += "fuel " + std::to_string(i) + (i == 30 ? std::string(80, ' ') + "fuel" : "") + "\r\n";
    Viewer v;
    v.open(manual);
    v.type("/fuel\r").key(InputEvent::named(KeyCode::PageDown)).run();
    const std::vector<Marked> marks = v.marked();
    // The count must be exact, and it also guards the indexing in the loop that follows.
    ASSERT_EQ(marks.size(), static_cast<size_t>(kTextRows));
    for (int r = 0; r < kTextRows; ++r) EXPECT_EQ(marks[static_cast<size_t>(r)], (Marked{kFirstTextRow + r, 2, "fuel"}));
    // Scrolled right so that the match at column 0 is cut by the edge.
    Viewer w;
    w.open("fuel and more\r\n");
    w.type("/fuel\r");
    // Two Rights take the caret to column 2, which becomes the left edge once the view is scrolled
    // by two.
    for (int i = 0; i < 2; ++i) w.key(InputEvent::named(KeyCode::Right));
    w.run();
    // The view is scrolled directly on the control's buffer, so it has to be rendered again before
    // the cells are read. Columns 0 and 1 are now hidden, and of "fuel" only "el" is left, at the
    // first text column.
    w.tk.form(FormId::ManualViewer).control("manualText").buffer().scrollColumns(2);
    w.tk.render();
    EXPECT_EQ(w.marked(), (std::vector<Marked>{{4, 2, "el"}}));
}

}  // namespace
