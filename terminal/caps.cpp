/*
 * Reads a terminal's terminfo entry into plain strings, flags and numbers, and builds sequences
 * from them. The loader makes the entry current, copies each value through helpers that turn an
 * absent one into an empty string, false or 0, then frees the entry. Later code can therefore test
 * for emptiness instead of asking terminfo again.
 */
#include "terminal/caps.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "core/text/terminal_text.h"
#include "terminal/terminal_error.h"

// Last: term.h defines a macro for every capability name.
#include <curses.h>
#include <term.h>

namespace terminal {

namespace {

// Without the padding delays ("$<5>", "$<2*/>"): a terminal emulator
// needs none, and they are not part of what is sent.
std::string withoutPadding(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a closed "$<...>" holding nothing but digits, '.', '*' and '/' is dropped; anything
        // else stays as text. For "$<5>" at index 0, end is 3 and the loop's own step resumes at
        // 4.
        if (text.compare(i, 2, "$<") == 0) {
            size_t end = text.find('>', i);
            if (end != std::string_view::npos &&
                text.find_first_not_of("0123456789.*/", i + 2) == end) {
                i = end;
                continue;
            }
        }
        plain += text[i];
    }
    return plain;
}

std::string stringCap(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr gives null for an absent capability and -1 for a name that is no string capability.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return withoutPadding(value);
}

bool flagCap(const char* name) { return tigetflag(name) > 0; }

int numberCap(const char* name) { return std::max(tigetnum(name), 0); }

}  // namespace

TerminalCaps TerminalCaps::load(const char* term, int fd) {
    const char* name = term != nullptr ? term : std::getenv("TERM");
    const TerminalError unusable("cannot drive this terminal (TERM=" + core::terminalSafe(name ? name : "") + ")");
    int error = 0;
    // Given an error pointer, setupterm returns on failure; with null it would print a message and
    // end the program.
    if (setupterm(term, fd, &error) != OK || cur_term == nullptr) throw unusable;
    TerminalCaps caps;
    caps.cup = stringCap("cup");
    caps.hpa = stringCap("hpa");
    caps.vpa = stringCap("vpa");
    caps.cuf = stringCap("cuf");
    caps.cub = stringCap("cub");
    caps.cuu = stringCap("cuu");
    caps.cud = stringCap("cud");
    caps.cuf1 = stringCap("cuf1");
    caps.cub1 = stringCap("cub1");
    caps.cuu1 = stringCap("cuu1");
    caps.cud1 = stringCap("cud1");
    caps.cr = stringCap("cr");
    caps.sgr0 = stringCap("sgr0");
    caps.bold = stringCap("bold");
    caps.rev = stringCap("rev");
    caps.smul = stringCap("smul");
    caps.setaf = stringCap("setaf");
    caps.setab = stringCap("setab");
    caps.op = stringCap("op");
    caps.civis = stringCap("civis");
    caps.cnorm = stringCap("cnorm");
    caps.smcup = stringCap("smcup");
    caps.rmcup = stringCap("rmcup");
    caps.clear = stringCap("clear");
    caps.rmkx = stringCap("rmkx");
    caps.rmir = stringCap("rmir");
    caps.csr = stringCap("csr");
    caps.bel = stringCap("bel");
    caps.ech = stringCap("ech");
    caps.smam = stringCap("smam");
    caps.rmam = stringCap("rmam");
    caps.ich1 = stringCap("ich1");
    caps.ich = stringCap("ich");
    caps.am = flagCap("am");
    caps.xenl = flagCap("xenl");
    caps.bce = flagCap("bce");
    // Colour needs both strings: with either missing the count is 0, whatever the entry states.
    caps.colours = (caps.setaf.empty() || caps.setab.empty()) ? 0 : numberCap("colors");
    caps.height = numberCap("lines");
    caps.width = numberCap("cols");
    // Everything needed is copied: the entry itself can go.
    del_curterm(cur_term);
    if (caps.cup.empty()) throw unusable;  // cannot place the cursor
    return caps;
}

std::string leaveSequence(const TerminalCaps& caps, int rows) {
    std::string leave = caps.sgr0 + caps.op + caps.cnorm;
    if (!caps.rmcup.empty()) return leave + caps.rmcup;
    if (!caps.clear.empty()) return leave + caps.clear;
    // With 25 rows the cursor goes to row 24, column 0, and the line feed then scrolls up a fresh
    // line; 0 rows count as 1.
    return leave + TerminalCaps::format(caps.cup, std::max(rows, 1) - 1, 0) + "\r\n";
}

std::string TerminalCaps::format(const std::string& cap, int p1, int p2) {
    if (cap.empty()) return {};
    // The result lies in a buffer that tiparm reuses, so it is copied into a string here.
    const char* text = tiparm(cap.c_str(), p1, p2);
    return text != nullptr ? text : std::string();
}

}  // namespace terminal
