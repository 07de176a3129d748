// The About box and the banner: what they print and where it stands.
#include <gtest/gtest.h>

#include "support/forms_harness.h"

namespace {

using toolkit::FormId;

using testing_support::FormsHarness;
using toolkit::InputEvent;
using toolkit::KeyCode;

// The About box's client area on the screen: 18 rows from row 3, 64 columns from column 7.
constexpr int kClientTop = 3;
constexpr int kClientLeft = 7;
constexpr int kClientRows = 18;
constexpr int kClientColumns = 64;

std::string clientRow(FormsHarness& h, int row) { return h.row(kClientTop + row).substr(kClientLeft, kClientColumns); }

// Rows of the box: the number of leading blanks and the width of the text after them.
struct Shape {
    int indent;
    int width;  // 0: an empty row
};

// Rows 1-17: the maker's notice (2-5), the distribution notice (7-12 with its
// file list in 10-12, 14-15) and the closing hint (17); row 18 stays blank.
constexpr Shape kShapes[kClientRows] = {
    {0, 0},  {3, 20}, {3, 15}, {3, 17}, {3, 22}, {0, 0},  {3, 59}, {3, 56}, {3, 49},
    {3, 49}, {12, 51}, {12, 48}, {0, 0}, {3, 54}, {3, 34}, {0, 0},  {1, 38}, {0, 0},
};

Shape shapeOf(const std::string& row) {
    const size_t first = row.find_first_not_of(' ');
    if (first == std::string::npos) return {0, 0};
    const size_t last = row.find_last_not_of(' ');
    return {static_cast<int>(first), static_cast<int>(last - first + 1)};
}

void expectTheSeventeenLines(FormsHarness& h, const std::string& when) {
    for (int row = 0; row < kClientRows; ++row) {
        const Shape shape = shapeOf(clientRow(h, row));
        EXPECT_EQ(shape.indent, kShapes[row].indent) << when << ", line " << row + 1 << ": " << clientRow(h, row);
        EXPECT_EQ(shape.width, kShapes[row].width) << when << ", line " << row + 1 << ": " << clientRow(h, row);
    }
    EXPECT_EQ(clientRow(h, 16), " Press [CTRL] + F4 to close this box..." + std::string(25, ' ')) << when;
    EXPECT_EQ(h.find("Press [CTRL]"), std::make_pair(kClientTop + 16, kClientLeft + 1)) << when << ": shown once";
}

TEST(AboutBox, PrintsItsLinesOnceFromTheTopOfItsClientArea) {
    FormsHarness h;
    h.tk.show(FormId::About);
    h.run();
    expectTheSeventeenLines(h, "first show");
    EXPECT_NE(h.row(2).find(" About... "), std::string::npos);
    EXPECT_EQ(h.screen.at(2, 6).ch, 0xDA);   // the box: rows 2-21, columns 6-71
    EXPECT_EQ(h.screen.at(21, 71).ch, 0xD9);
    EXPECT_EQ(h.screen.at(kClientTop + 1, kClientLeft + 3).bg, 7);
    EXPECT_EQ(h.screen.at(kClientTop + 1, kClientLeft + 3).fg, 0);

    h.tk.show(FormId::About);
    h.run();
    expectTheSeventeenLines(h, "second show");

    // Covered by a message box and uncovered again: painted afresh over a
    // cleared area, whatever was printed there before.
    toolkit::Form& box = h.tk.form(FormId::About);
    box.clear();
    box.print("left over from before");
    h.type("\r");
    h.tk.msgBox("Covering the box");
    h.run();
    expectTheSeventeenLines(h, "uncovered");
}

TEST(AboutBox, NoticesNameTheMakerTheInstalledFilesAndWhereTheDataStays) {
    FormsHarness h;
    h.tk.show(FormId::About);
    h.run();
    std::string all;
    for (int row = 0; row < kClientRows; ++row) all += clientRow(h, row) + '\n';
    for (const char* part : {"2026", "Elm Lantern", "14 Quillmoor Lane", "Brackwater", "QZ  40917", "VEH.001-VEH.005",
                             "history.csv", "data directory"})
        EXPECT_NE(all.find(part), std::string::npos) << part;
    // The installed files, the continuation lines' names under the first one.
    EXPECT_EQ(clientRow(h, 9).find("bin/pxm"), 12u);
    EXPECT_EQ(clientRow(h, 10).find("share/pxm/instruct.doc"), 12u);
    EXPECT_EQ(clientRow(h, 11).find("share/man"), 12u);
}

TEST(AboutBox, CloseCommandOrEscUnloadsItAndTheNextShowPaintsAgain) {
    for (InputEvent close :
         {InputEvent::named(KeyCode::F4, true), InputEvent::ctrlChar('w'), InputEvent::named(KeyCode::Escape)}) {
        FormsHarness h;
        h.tk.show(FormId::About);
        h.key(close).run();
        EXPECT_FALSE(h.tk.isLoaded(FormId::About)) << toolkit::describe(close);
        EXPECT_FALSE(h.shows("Press [CTRL]")) << toolkit::describe(close);
        h.tk.show(FormId::About);
        h.run();
        expectTheSeventeenLines(h, "shown again");
    }
}

TEST(Banner, NoticeIsCentredInTheTopRow) {
    FormsHarness h;
    h.tk.show(FormId::Banner);
    h.run();
    const std::string top = h.row(0);
    const Shape text = shapeOf(top.substr(20, 39));
    EXPECT_EQ(text.width, 38);
    EXPECT_EQ(text.indent, 0) << "39 columns hold the 38 characters centred, the odd blank on the right";
    EXPECT_NE(top.find("2026"), std::string::npos);
    EXPECT_NE(top.find("Elm Lantern"), std::string::npos);
    for (int col = 0; col < toolkit::kCols; ++col) {
        const toolkit::Cell& cell = h.screen.at(0, col);
        if (col < 9 || col > 70) {
            EXPECT_NE(cell.bg, 1) << "column " << col << " lies outside the strip";
        } else {
            EXPECT_EQ(cell.bg, 1) << col;
            EXPECT_EQ(cell.fg, col >= 20 && col <= 58 ? 11 : 14) << col;
            if (col < 20 || col > 57) {
                EXPECT_EQ(cell.ch, ' ') << col;
            }
        }
    }
    EXPECT_EQ(h.row(1), std::string(toolkit::kCols, ' ')) << "the strip is one row high";
}

}  // namespace
