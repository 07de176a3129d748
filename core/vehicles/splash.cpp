/*
 * Paints a fixed table of coloured lines, waits for a key, then hands control to the main menu
 * through a callback. splashLines gives out the same table that startUp paints, so both see one
 * set of lines in one order.
 */
#include "core/vehicles/splash.h"

#include <iterator>

namespace core {

namespace {

// The logo spells the maker's name, Elm Lantern, in double-stroke letters.
const SplashLine kLines[] = {
    {2, 25, 13, 0, " \xD6\xC4\xC4\xC4\xC4\xC4\xC4   \xBA         \xD6\xC4\xC4\xC4\xD2\xC4\xC4\xB7 "},
    {3, 25, 13, 0, " \xBA         \xBA         \xBA   \xBA  \xBA "},
    {4, 25, 15, 0, " \xC7\xC4\xC4\xC4\xC4     \xBA         \xBA   \xBA  \xBA "},
    {5, 25, 13, 0, " \xBA         \xBA         \xBA   \xBA  \xBA "},
    {6, 25, 13, 0, " \xD3\xC4\xC4\xC4\xC4\xC4\xC4   \xD3\xC4\xC4\xC4\xC4\xC4\xC4   \xD0   \xD0  \xD0 "},
    {8, 10, 11, 0, " \xBA        \xD6\xC4\xC4\xC4\xC4\xB7   \xD6\xC4\xC4\xC4\xC4\xB7   \xC4\xC4\xD2\xC4\xC4\xC4   \xD6\xC4\xC4\xC4\xC4\xC4   \xD6\xC4\xC4\xC4\xC4\xB7   \xD6\xC4\xC4\xC4\xC4\xB7 "},
    {9, 10, 11, 0, " \xBA        \xBA    \xBA   \xBA    \xBA     \xBA      \xBA        \xBA    \xBA   \xBA    \xBA "},
    {10, 10, 9, 0, " \xBA        \xC7\xC4\xC4\xC4\xC4\xB6   \xBA    \xBA     \xBA      \xC7\xC4\xC4\xC4     \xC7\xC4\xC4\xC4\xC4\xBD   \xBA    \xBA "},
    {11, 10, 11, 0, " \xBA        \xBA    \xBA   \xBA    \xBA     \xBA      \xBA        \xBA  \xB4     \xBA    \xBA "},
    {12, 10, 11, 0, " \xD3\xC4\xC4\xC4\xC4\xC4   \xD0    \xD0   \xD0    \xD0     \xD0      \xD3\xC4\xC4\xC4\xC4\xC4   \xD0    \xD0   \xD0    \xD0 "},
    {14, 1, 14, 4, "                              S O F T W A R E                                   "},
    {15, 34, 14, 0, "Presents"},
    {16, 27, 14, 4, " Korvandelmistry  v1.1 "},
    {19, 28, 15, 1, " (C) 2026            "},
    {20, 28, 15, 1, " Elm Lantern Software"},
    {21, 28, 15, 1, " 14 Quillmoor Lane   "},
    {22, 28, 15, 1, " Brackwater QZ 40917 "},
    {23, 2, 12, 0, " Press Any Key. . . "},
};

}  // namespace

// The pointer leads to static storage: it stays valid for the whole run and the caller must not
// free it.
const SplashLine* splashLines(size_t& count) {
    count = std::size(kLines);
    return kLines;
}

void startUp(TextScreen& screen, const std::function<void()>& showMainMenu) {
    screen.selectPage(1, 1);
    screen.clear();
    // No uint8_t colour equals -1, so the first line is sure to set its colours.
    int fg = -1, bg = -1;
    for (const SplashLine& line : kLines) {
        // Colours are set just when they change: row 2 sets 13 on 0, row 3 sets nothing, row 4
        // switches to 15 and row 5 back to 13.
        if (line.fg != fg || line.bg != bg) {
            screen.setColour(line.fg, line.bg);
            fg = line.fg;
            bg = line.bg;
        }
        // Each line needs its own position, because writeLine leaves the cursor at column 1 of the
        // next row, while the table indents lines and skips rows such as 7.
        screen.locate(line.row, line.col);
        screen.writeLine(line.text);
    }
    screen.waitForKey();
    screen.selectPage(0, 0);
    screen.clear();  // still light red on black: page 0 clears to black
    // Called without a check: an empty function would throw std::bad_function_call here, after the
    // splash has gone.
    showMainMenu();
}

}  // namespace core
