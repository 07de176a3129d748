#pragma once
// How the PC's 16 text colours show on a terminal with 16, 8 or no
// colours. Pure, so it can be tested without a terminal.
#include <cstdint>

namespace terminal {

struct TerminalStyle {
    short fg = 7;  // terminal colour numbers, as setaf and setab take them
    short bg = 0;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
    bool operator==(const TerminalStyle&) const = default;
};

// `colours` is what the terminal offers (terminfo's colors); fewer than 8
// means a monochrome terminal. `access`: the cell is a caption's access
// letter, which colour shows by itself and a monochrome terminal underlines.
TerminalStyle terminalStyle(uint8_t fg, uint8_t bg, int colours, bool access = false);

// The colours to use where the terminal offers `offered`: none when
// NO_COLOR (`noColor`, null when unset) is set to anything non-empty.
int coloursToUse(int offered, const char* noColor);

}  // namespace terminal
