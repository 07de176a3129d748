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
    bool operator==(const TerminalStyle&) const = default;
};

// `colours` is what the terminal offers (terminfo's colors); fewer than 8
// means a monochrome terminal.
TerminalStyle terminalStyle(uint8_t fg, uint8_t bg, int colours);

}  // namespace terminal
