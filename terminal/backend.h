#pragma once
// The real terminal: shows the visible page of a Screen and reads keys and
// mouse clicks from the tty itself (decoded by KeyDecoder). The control
// strings come from terminfo; FrameWriter sends only what changed, one
// write per frame. The program's 80 x 25 screen sits at the top left of a
// larger terminal; one of 24 rows shows all but its last row, which the
// forms then leave to the desktop (rowsShown). A smaller one shows a request
// to enlarge it until it is big enough, and there Ctrl+C ends the program
// as an interrupt does.
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <termios.h>

#include "terminal/frame_writer.h"
#include "toolkit/input.h"
#include "terminal/key_decoder.h"
#include "toolkit/screen.h"
#include "terminal/caps.h"
#include "terminal/signals.h"
#include "terminal/terminal_error.h"

namespace terminal {

// The toolkit seams this terminal serves.
using toolkit::Bell;
using toolkit::EventSource;
using toolkit::InputEvent;
using toolkit::Screen;
using toolkit::kRows;
using toolkit::kCols;

// The fewest rows the program runs in: the screen's last row not shown.
constexpr int kFewestRows = kRows - 1;

class Backend : public EventSource, public Bell {
public:
    // Takes over the terminal on standard input and output: full screen,
    // raw keys, mouse reports, signal handlers that put it back. The
    // locale must be set before. Throws TerminalError when there is no
    // usable terminal. One at a time.
    static std::unique_ptr<Backend> open();

    ~Backend() override;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Shows the screen's visible page and cursor, then waits for a key or
    // click; an idle wait uses no processor time. Keys read together are
    // handed out one by one before the screen is shown again (`waiting`
    // while some are left, so the toolkit draws them once). In the background it
    // neither draws nor reads: it takes the terminal again, redraws all of
    // it and drops the keys typed meanwhile once it is in the foreground.
    // A resize that changes rowsShown() is handed out as a Resize, so that
    // the screen is drawn for it before it is shown.
    bool waiting() const override { return queueHead_ < queue_.size(); }
    InputEvent next(const Screen& screen) override;
    // 25, or 24 on a terminal of 24 rows (and while one too small shows the notice).
    int rowsShown() const override { return std::clamp(lines_, kFewestRows, kRows); }

    void beep() override;

    // Gives the terminal back as it was found. Safe to call more than once.
    void restore();

private:
    Backend() = default;
    void start();
    // Whether the terminal is the program's, with nothing changed behind
    // its back since it took it.
    bool mine() const;
    // Puts the terminal in the program's mode and redraws all of it;
    // `dropTyped`: keys typed before are thrown away.
    void take(bool dropTyped);
    // Takes the terminal when the program is in the foreground, else waits a
    // while without reading or drawing.
    void awaitForeground();
    void present(const Screen& screen);
    void showNotice();
    void resized();
    // Waits for keys, a resize, a stop or a continue, or the end of the escape delay.
    void waitForInput();
    // Keeps the events decoded into queue_ from `from` on that may be acted on.
    void accept(size_t from);

    std::unique_ptr<TerminalSignals> signals_;
    int epoll_ = -1;
    TerminalCaps caps_;
    std::optional<FrameWriter> writer_;
    termios savedMode_{};
    termios ours_{};
    bool haveSavedMode_ = false;
    bool restored_ = false;
    unsigned jobChanges_ = 0;  // the signals' count when the terminal was taken
    int escapeDelayMs_ = 0;
    std::string enter_;  // takes the terminal
    std::string leave_;  // gives the terminal back
    std::string out_;    // the frame being built

    KeyDecoder decoder_;
    std::vector<InputEvent> queue_;  // events not yet taken, from queueHead_ on
    size_t queueHead_ = 0;

    int lines_ = kRows;
    int cols_ = kCols;
    bool tooSmall_ = false;
    int toldRows_ = kRows;      // rowsShown() as the program last learnt it
    bool rowsChanged_ = false;  // rowsShown() is no longer toldRows_
    bool noticeShown_ = false;
};

}  // namespace terminal
