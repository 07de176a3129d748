#pragma once
// The real terminal: shows the visible page of a Screen through ncursesw
// and reads keys and mouse clicks from the tty itself (decoded by
// KeyDecoder). Output goes cell by cell, only where something changed.
// The program's 80 x 25 screen sits at the top left of a larger terminal; a
// smaller one shows a request to enlarge it until it is big enough.
#include <array>
#include <deque>
#include <memory>
#include <vector>

#include <termios.h>

#include "ui/input.h"
#include "ui/key_decoder.h"
#include "ui/screen.h"
#include "ui/terminal_signals.h"

struct screen;  // ncurses' SCREEN

namespace ui {

class Terminal : public EventSource, public Bell {
public:
    // Takes over the terminal on standard input and output: full screen,
    // raw keys, mouse reports, signal handlers that put it back. The
    // locale must be set before. Throws std::runtime_error when there is no
    // usable terminal. One at a time.
    static std::unique_ptr<Terminal> open();

    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Shows the screen's visible page and cursor, then waits for a key or
    // click; an idle wait uses no processor time.
    InputEvent next(const Screen& screen) override;

    void beep() override;

    // Gives the terminal back as it was found. Safe to call more than once.
    void restore();

private:
    Terminal() = default;
    void start();
    void present(const Screen& screen);
    void drawCell(int row, int col, const Cell& cell);
    short colourPair(short fg, short bg);
    void showNotice();
    void resized();
    void waitForInput();
    void accept(const std::vector<InputEvent>& events);

    std::unique_ptr<TerminalSignals> signals_;
    ::screen* curses_ = nullptr;
    termios savedMode_{};
    bool haveSavedMode_ = false;
    bool restored_ = false;

    KeyDecoder decoder_;
    std::deque<InputEvent> queue_;

    std::array<wchar_t, 256> glyphs_{};
    int colours_ = 0;
    std::array<short, 256> pairs_{};  // by curses fg * 16 + bg; -1 not made yet
    short nextPair_ = 1;

    Page shown_{};  // what the terminal shows, valid when shownValid_
    bool shownValid_ = false;
    bool tooSmall_ = false;
    bool noticeShown_ = false;
    int cursorShown_ = -1;  // last curs_set value
};

}  // namespace ui
