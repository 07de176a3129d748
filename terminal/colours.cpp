#include "terminal/colours.h"

namespace terminal {

namespace {
// The PC numbers its colours blue-green-red, terminals red-green-blue.
constexpr short kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

TerminalStyle terminalStyle(uint8_t fg, uint8_t bg, int colours, bool access) {
    fg &= 15;
    bg &= 15;
    if (colours >= 16)
        return {static_cast<short>(kTerminalColour[fg & 7] + (fg & 8)),
                static_cast<short>(kTerminalColour[bg & 7] + (bg & 8))};
    if (colours >= 8) {
        // Bright text becomes bold dark text, a bright background its dark
        // twin. Dark text on its own bright twin would then vanish: the
        // background turns light grey instead, or for light grey on bright
        // white the text turns black.
        int text = fg;
        int back = bg & 7;
        if (fg < 8 && bg == fg + 8) {
            if (bg == 15) text = 0;
            else back = 7;
        }
        return {kTerminalColour[text & 7], kTerminalColour[back], (text & 8) != 0};
    }
    // Monochrome: a coloured background shows as reverse video.
    return {7, 0, fg >= 8, (bg & 7) != 0, access};
}

int coloursToUse(int offered, const char* noColor) { return noColor != nullptr && *noColor != '\0' ? 0 : offered; }

}  // namespace terminal
