#pragma once
// What a terminal can do and the control strings that do it, as terminfo
// describes it. Plain data, so a test can fill one in by hand.
#include <string>

namespace terminal {

struct TerminalCaps {
    // Cursor movement. Parameterised: cup (row, column), hpa (column), vpa
    // (row), cuf/cub/cuu/cud (count); the others move one step.
    std::string cup, hpa, vpa, cuf, cub, cuu, cud;
    std::string cuf1, cub1, cuu1, cud1, cr;
    // Attributes and colours: setaf/setab take a colour number.
    std::string sgr0, bold, rev, smul, setaf, setab, op;
    std::string civis, cnorm;
    std::string smcup, rmcup, clear, rmkx, rmir, bel;
    std::string csr;         // scrolling region (top, bottom)
    std::string ech;         // erase a count of cells, leaving the cursor
    std::string smam, rmam;  // automatic margins on and off
    std::string ich1, ich;   // insert one cell, insert a count of cells
    bool am = false;    // writing the last column wraps
    bool xenl = false;  // ...but only when the next character comes
    bool bce = false;   // erasing paints the current background
    int colours = 0;
    int height = 0;  // lines and columns as terminfo states them, 0 when unknown
    int width = 0;

    // Reads the terminfo entry of `term` (null: $TERM) for the terminal on
    // `fd`. Throws TerminalError when there is none, or when it cannot
    // place the cursor.
    static TerminalCaps load(const char* term, int fd);

    // `cap` with its parameters filled in; empty when `cap` is.
    static std::string format(const std::string& cap, int p1, int p2 = 0);
};

// What gives a terminal of `lines` rows back at the end: default colours
// and attributes, the cursor shown, and the alternate screen left. Without
// an alternate screen the program's picture would stay: the screen is
// cleared instead, leaving the cursor at the top left, or where it cannot
// be cleared, the cursor goes below the bottom row.
std::string leaveSequence(const TerminalCaps& caps, int lines);

}  // namespace terminal
