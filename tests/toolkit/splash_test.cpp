/*
 * Runs the start-up splash on a screen in memory with scripted input and checks what it leaves
 * there. SplashRun feeds a click and a key to core::startUp through a TextScreenAdapter; the
 * callback it passes notes that the menu was reached and copies page 1, so the tests can examine
 * the splash after start-up has moved on. One test skips the run and reads the table of splash
 * lines directly.
 */
#include <gtest/gtest.h>

#include "core/vehicles/splash.h"
#include "support/headless.h"
#include "toolkit/text_screen_adapter.h"

namespace {

using testing_support::ScriptedSource;

struct SplashRun {
    toolkit::Screen screen;
    ScriptedSource source;
    bool menuShown = false;
    toolkit::Page splash{};

    // Both events are queued before start-up begins, the click first, so a wait that took the
    // click for a key would leave the real key behind in source.
    void run(const toolkit::InputEvent& key) {
        source.push(toolkit::InputEvent::click(3, 3));  // ignored: not a key
        source.push(key);
        toolkit::TextScreenAdapter adapter(screen, source);
        core::startUp(adapter, [&] {
            menuShown = true;
            splash = screen.page(1);
        });
    }
    const toolkit::Cell& at(int row, int col) const { return splash[row - 1][col - 1]; }  // from 1, as the splash counts
};

TEST(Splash, PaintsBandsBoxesAndLogoOnPageOne) {
    SplashRun r;
    r.run(toolkit::InputEvent::character('x'));
    struct Extent {
        int row, firstCol, lastCol, fg, bg;
    };
    for (const Extent& e : {Extent{14, 1, 80, 14, 4}, Extent{16, 27, 49, 14, 4}, Extent{19, 28, 48, 15, 1},
                            Extent{20, 28, 48, 15, 1}, Extent{21, 28, 48, 15, 1}, Extent{22, 28, 48, 15, 1}}) {
        // All 80 columns are checked: inside the extent the background must match and outside it
        // must not, so a box one column too wide fails as well as one too narrow.
        for (int c = 1; c <= 80; ++c) {
            bool inside = c >= e.firstCol && c <= e.lastCol;
            EXPECT_EQ(r.at(e.row, c).bg == e.bg, inside) << "row " << e.row << " col " << c;
            if (inside) {
                EXPECT_EQ(r.at(e.row, c).fg, e.fg) << "row " << e.row << " col " << c;
            }
        }
    }
    std::string band;
    for (int c = 31; c <= 45; ++c) band += static_cast<char>(r.at(14, c).ch);
    EXPECT_EQ(band, "S O F T W A R E");
    for (int row : {1, 7, 13, 17, 18, 24, 25})
        for (int c = 1; c <= 80; ++c) EXPECT_EQ(r.at(row, c), (toolkit::Cell{' ', 7, 0})) << "row " << row;
    EXPECT_EQ(r.at(4, 26).fg, 15);  // the first logo's middle row is bright white
    EXPECT_EQ(r.at(10, 11).fg, 9);  // the second logo's middle row is light blue
    EXPECT_EQ(r.at(2, 26).ch, 0xD6);
    EXPECT_EQ(r.at(23, 3).fg, 12);
}

TEST(Splash, LogoBlocksKeepTheirGeometryAndCharacterSet) {
    size_t count = 0;
    const core::SplashLine* lines = core::splashLines(count);
    ASSERT_EQ(count, 18u);
    const std::string allowed = std::string(" \xC4\xBA\xD6\xB7\xD3\xBD\xC7\xB6\xD2\xD0\xB4");
    for (size_t i = 0; i < 10; ++i) {
        std::string text = lines[i].text;
        EXPECT_EQ(text.size(), i < 5 ? 30u : 62u) << i;
        EXPECT_EQ(text.find_first_not_of(allowed), std::string::npos) << i;
        EXPECT_EQ(text.front(), ' ');
        EXPECT_EQ(text.back(), ' ');
    }
    for (size_t i = 13; i < 17; ++i) EXPECT_EQ(std::string(lines[i].text).size(), 21u);
}

TEST(Splash, AnyKeyEndsTheWaitAndPageZeroIsClearedBlack) {
    for (const toolkit::InputEvent& key : {toolkit::InputEvent::character('a'), toolkit::InputEvent::named(toolkit::KeyCode::Up),
                                      toolkit::InputEvent::named(toolkit::KeyCode::F5)}) {
        SplashRun r;
        r.run(key);
        EXPECT_TRUE(r.menuShown);
        EXPECT_TRUE(r.source.empty());
        EXPECT_EQ(r.screen.activePage(), 0);
        EXPECT_EQ(r.screen.visiblePage(), 0);
        // Unlike SplashRun::at, this counts rows and columns from 0; one cell stands as a sample
        // for the page.
        EXPECT_EQ(r.screen.at(12, 40), (toolkit::Cell{' ', 12, 0}));
    }
}

}  // namespace
