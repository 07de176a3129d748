// A text box showing read-only lines shared with their owner: it moves and
// draws exactly as a box holding the same text of its own, and asks the
// lines only for the rows it shows and the lines the caret reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "support/headless.h"

using namespace toolkit;
using testing_support::Headless;

namespace {

constexpr FormId kViewer{1};

// Lines made up on demand, noting how far they were asked for.
class ProbedLines : public core::TextLines {
public:
    ProbedLines(size_t count, size_t widest, std::function<std::string(size_t)> make)
        : count_(count), widest_(widest), make_(std::move(make)) {}

    // Answers for any index, so a reader can find the end by probing and need not call count().
    bool has(size_t index) const override {
        note(index);
        return index < count_;
    }
    size_t count() const override {
        counted = true;
        return count_;
    }
    std::string line(size_t index) const override {
        note(index);
        return make_(index);
    }
    size_t width(size_t index) const override { return line(index).size(); }
    // The view returned points into scratch, so it holds only while the caller leaves that string
    // unchanged. The std::min is needed because substr throws when its start lies past the end, as
    // it would for a short line in a view scrolled to the right.
    std::string_view cells(size_t index, size_t from, size_t columns, std::string& scratch) const override {
        scratch = line(index);
        return std::string_view(scratch).substr(std::min(from, scratch.size()), columns);
    }
    size_t widest() const override { return widest_; }
    double place(size_t index) const override { return static_cast<double>(index) / static_cast<double>(count_); }
    void forEachRun(size_t, size_t, const std::function<bool(const core::CellRun&)>&) const override {}

    // Mutable because the queries are const in the interface, yet have to record that they were
    // called.
    mutable size_t furthest = 0;
    mutable bool counted = false;

private:
    // Indexes past the end are left out, so probing for the end does not pass for reading a line.
    void note(size_t index) const {
        if (index < count_) furthest = std::max(furthest, index);
    }
    size_t count_;
    size_t widest_;
    std::function<std::string(size_t)> make_;
};

std::string lineText(size_t i) { return "line " + std::to_string(i) + std::string(i % 45, '.') + "|"; }
constexpr size_t kWidest = 52;  // "line 44", 44 dots and the bar

// With no form border the box starts at screen row 0, column 0. Inside its own border the scroll
// bars take column 32 and row 8, which leaves rows 1 to 7 and columns 1 to 31 for text.
void registerViewer(Headless& h) {
    h.tk.registerForm(kViewer, [] {
        FormLayout L;
        L.form = kViewer;
        L.top = 0;
        L.left = 0;
        L.height = 14;
        L.width = 40;
        L.border = FormBorder::None;
        ControlLayout box;
        box.name = "View";
        box.kind = Kind::TextBox;
        box.height = 10;
        box.width = 34;
        box.border = LineStyle::Single;
        box.multiLine = true;
        box.readOnly = true;
        L.controls = {box};
        return FormDefinition{L, {}};
    });
    h.tk.show(kViewer);
}

// The rows the box covers as shown, one line each.
std::string screenRows(Headless& h) {
    // Takes two rows and two columns more than the box's 10 x 34, so drawing that spills over its
    // bottom or right edge shows up too.
    std::string rows;
    for (int r = 0; r < 12; ++r) rows.append(h.row(r), 0, 36).append(1, '\n');
    return rows;
}

TEST(SharedLines, MoveAndDrawAsTheSameTextOfTheBoxsOwn) {
    constexpr size_t kLines = 60;
    std::string text;
    for (size_t i = 0; i < kLines; ++i) {
        // The separator stands between lines and not after the last, so the text has exactly 60
        // lines and no empty one at the end.
        if (i) text += '\r';
        text += lineText(i);
    }

    Headless own, shared;
    registerViewer(own);
    registerViewer(shared);
    own.tk.form(kViewer).control("View").setText(text);
    shared.tk.form(kViewer).control("View").setLines(std::make_shared<ProbedLines>(kLines, kWidest, lineText));

    using K = KeyCode;
    const InputEvent keys[] = {
        InputEvent::named(K::Down),     InputEvent::named(K::End),      InputEvent::named(K::Right),
        InputEvent::named(K::Right),    InputEvent::named(K::PageDown), InputEvent::named(K::PageDown),
        InputEvent::named(K::Left),     InputEvent::named(K::Home),     InputEvent::named(K::Left),
        InputEvent::named(K::End, true), InputEvent::named(K::PageUp),  InputEvent::named(K::Up),
        InputEvent::named(K::End),      InputEvent::named(K::Down),     InputEvent::named(K::Home, true),
        // the scroll bars: down arrow, track, up arrow; right arrow, track, left arrow; then the text
        InputEvent::click(7, 32),       InputEvent::click(6, 32),       InputEvent::click(1, 32),
        InputEvent::click(8, 31),       InputEvent::click(8, 20),       InputEvent::click(8, 1),
        InputEvent::click(3, 10),       InputEvent::named(K::PageDown), InputEvent::named(K::End, true),
        InputEvent::named(K::Right),    InputEvent::named(K::Down),
    };
    // The same event goes to both desktops before they are compared. The assertions stop at the
    // first difference, because later events would then start from different places.
    for (size_t k = 0; k < std::size(keys); ++k) {
        own.key(keys[k]).run();
        shared.key(keys[k]).run();
        ASSERT_EQ(screenRows(shared), screenRows(own)) << "after event " << k;
        const TextBuffer& a = own.tk.form(kViewer).control("View").buffer();
        const TextBuffer& b = shared.tk.form(kViewer).control("View").buffer();
        ASSERT_EQ(b.caretLine(), a.caretLine()) << "after event " << k;
        ASSERT_EQ(b.caretColumn(), a.caretColumn()) << "after event " << k;
    }
    EXPECT_EQ(shared.tk.form(kViewer).control("View").text(), text);
}

TEST(SharedLines, OnlyTheRowsShownAreAskedFor) {
    // Holding this many lines as text is out of the question; lineText makes each one when it is
    // asked for.
    constexpr size_t kLines = 1'000'000'000;
    auto lines = std::make_shared<ProbedLines>(kLines, kWidest, lineText);
    Headless h;
    registerViewer(h);
    h.tk.form(kViewer).control("View").setLines(lines);
    const size_t rows = static_cast<size_t>(textViewOf(h.tk.form(kViewer).control("View").layout()).height);

    h.tk.render();
    EXPECT_LT(lines->furthest, rows);
    for (int page = 0; page < 3; ++page) h.key(InputEvent::named(KeyCode::PageDown));
    h.key(InputEvent::named(KeyCode::Down)).run();
    EXPECT_LE(lines->furthest, 4 * rows + 1);
    EXPECT_FALSE(lines->counted) << "paging needs no count of the lines";
    EXPECT_NE(h.row(1).find("line " + std::to_string(3 * rows)), std::string::npos);

    // Jumping to the last line cannot be done without the count. Row 0 of the screen is the box's
    // border, so the last row of text is the screen row numbered rows.
    h.key(InputEvent::named(KeyCode::End, true)).run();
    EXPECT_TRUE(lines->counted);
    EXPECT_NE(h.row(static_cast<int>(rows)).find("line " + std::to_string(kLines - 1)), std::string::npos);
}

}  // namespace
