/*
 * Runs the terminal through ncurses for output and through its own reads for input. next() loops:
 * it handles a resize, draws what changed, then hands out a queued event or waits in poll. Bytes
 * read go through decoder_ and accept() into queue_. shown_ remembers the last page drawn, and a
 * resize invalidates it. After restore(), next() throws and beep() does nothing.
 */
#include "ui/terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "ui/cp437.h"
#include "ui/terminal_colours.h"

// Last: curses defines macros with common names.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace ui {

namespace {

constexpr int kEscapeDelayMs = 25;
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";
constexpr std::string_view kNotice = "Please enlarge the terminal to 80 x 25";

bool active = false;  // a Terminal owns the tty

// Carries on after a partial write or an interrupting signal; on other errors it gives up silently
// and drops the rest.
void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// tigetstr answers null for a capability the terminal lacks and -1 for a name that is no string
// capability; both become empty. It needs terminfo loaded, so call it after newterm.
std::string capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

}  // namespace

std::unique_ptr<Terminal> Terminal::open() {
    if (active) throw std::logic_error("the terminal is already open");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error("standard input and output must be a terminal");
    std::unique_ptr<Terminal> terminal(new Terminal);
    // Set before start(), so that if start() throws, the destructor undoes what was done and
    // clears the flag again.
    active = true;
    terminal->start();
    return terminal;
}

void Terminal::start() {
    // Read before newterm and raw() change the mode, as this is what restore() puts back.
    if (tcgetattr(STDIN_FILENO, &savedMode_) != 0)
        throw std::system_error(errno, std::generic_category(), "reading the terminal mode");
    haveSavedMode_ = true;
    // Ours before ncurses starts, so that it does not install its own.
    signals_ = std::make_unique<TerminalSignals>(STDOUT_FILENO);

    curses_ = newterm(nullptr, stdout, stdin);
    if (curses_ == nullptr) {
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("cannot drive this terminal (TERM=") + (term ? term : "") + ")");
    }
    set_term(curses_);
    // Control keys such as Ctrl+C now arrive as bytes instead of raising signals.
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    meta(stdscr, TRUE);
    typeahead(-1);  // we read the keys; ncurses must not cut a refresh short for them

    if (has_colors() && start_color() == OK) {
        colours_ = COLORS;
        pairs_.fill(-1);
        TerminalStyle plain = terminalStyle(7, 0, colours_);
        // Makes colour 7 on 0 the default pair, so plain text needs no pair of its own.
        if (assume_default_colors(plain.fg, plain.bg) == OK) pairs_[plain.fg * 16 + plain.bg] = 0;
    }

    const bool unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int b = 0; b < 256; ++b) {
        char32_t glyph = cp437::displayGlyph(static_cast<uint8_t>(b), unicode);
        if (wcwidth(static_cast<wchar_t>(glyph)) != 1) glyph = cp437::asciiFallback(static_cast<uint8_t>(b));
        glyphs_[b] = static_cast<wchar_t>(glyph);
    }
    decoder_ = KeyDecoder(unicode);

    writeAll(STDOUT_FILENO, kMouseOn);
    // Turns mouse reports off, resets the attributes and shows the cursor; then it leaves the full
    // screen, or starts a new line where the terminal has no rmcup.
    std::string reset = std::string(kMouseOff) + "\x1b[0m\x1b[?25h";
    std::string leave = capability("rmcup");
    reset += leave.empty() ? "\r\n" : leave;
    signals_->arm(reset, savedMode_);

    tooSmall_ = LINES < kRows || COLS < kCols;
}

Terminal::~Terminal() {
    restore();
    if (curses_ != nullptr) delscreen(curses_);
    active = false;
}

void Terminal::restore() {
    if (restored_) return;
    // Set first, so the destructor does nothing more here after an explicit restore(). The steps
    // below also cope with a start() that failed halfway, by testing what was set up.
    restored_ = true;
    if (signals_) signals_->disarm();
    if (curses_ != nullptr) {
        writeAll(STDOUT_FILENO, kMouseOff);
        curs_set(1);
        endwin();
    }
    // TCSADRAIN lets the pending output, including the closing sequences, go out before the mode
    // changes.
    if (haveSavedMode_) tcsetattr(STDIN_FILENO, TCSADRAIN, &savedMode_);
    if (signals_) signals_->uninstall();
}

void Terminal::beep() {
    if (!restored_) ::beep();
}

InputEvent Terminal::next(const Screen& screen) {
    if (restored_) throw std::logic_error("the terminal has been given back");
    for (;;) {
        if (signals_->takeResize()) resized();
        // Drawn before the queue is looked at, so the effect of the last event is on screen before
        // the next is handed out.
        present(screen);
        if (!queue_.empty()) {
            InputEvent event = queue_.front();
            queue_.pop_front();
            return event;
        }
        waitForInput();
    }
}

void Terminal::present(const Screen& screen) {
    if (tooSmall_) {
        if (!noticeShown_) showNotice();
        return;
    }
    const Page& page = screen.visible();
    // After a resize the whole window is blanked, including the area beyond the 80 x 25 cells, and
    // then every cell is drawn.
    if (!shownValid_) werase(stdscr);
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col)
            if (!shownValid_ || page[row][col] != shown_[row][col]) drawCell(row, col, page[row][col]);
    shown_ = page;
    shownValid_ = true;

    int row = screen.cursorRow(), col = screen.cursorCol();
    bool cursor = screen.cursorVisible() && row >= 0 && row < kRows && col >= 0 && col < kCols;
    leaveok(stdscr, cursor ? FALSE : TRUE);
    if (cursor) wmove(stdscr, row, col);
    // cursorShown_ starts at -1, which matches neither state, so the first pass sets the cursor
    // explicitly.
    if (cursorShown_ != cursor) {
        curs_set(cursor ? 1 : 0);
        cursorShown_ = cursor;
    }
    wrefresh(stdscr);
}

void Terminal::drawCell(int row, int col, const Cell& cell) {
    TerminalStyle style = terminalStyle(cell.fg, cell.bg, colours_);
    attr_t attrs = (style.bold ? A_BOLD : A_NORMAL) | (style.reverse ? A_REVERSE : A_NORMAL);
    // With fewer than 8 colours only bold and reverse tell styles apart.
    short pair = colours_ >= 8 ? colourPair(style.fg, style.bg) : 0;
    const wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
    cchar_t shown;
    setcchar(&shown, text, attrs, pair, nullptr);
    // The bottom right cell cannot move the cursor on and reports ERR, but is drawn.
    mvwadd_wch(stdscr, row, col, &shown);
}

// Makes pairs on first use. Both colours must lie in 0 to 15: 7 on 0 uses slot 112. When pairs run
// out, 0 is stored through the reference, so the default pair is used from then on without another
// try.
short Terminal::colourPair(short fg, short bg) {
    short& pair = pairs_[fg * 16 + bg];
    if (pair < 0) {
        if (nextPair_ < COLOR_PAIRS && init_pair(nextPair_, fg, bg) == OK) pair = nextPair_++;
        else pair = 0;
    }
    return pair;
}

void Terminal::showNotice() {
    werase(stdscr);
    std::string_view lines[2] = {kNotice, {}};
    int count = 1;
    if (static_cast<int>(kNotice.size()) > COLS) {  // too narrow even for the notice: two lines
        // Below 38 columns the notice breaks at the last " to ": "Please enlarge the terminal" and
        // "to 80 x 25".
        size_t split = kNotice.rfind(" to ");
        lines[0] = kNotice.substr(0, split);
        lines[1] = kNotice.substr(split + 1);
        count = 2;
    }
    int top = std::max(0, (LINES - count) / 2);
    for (int i = 0; i < count && top + i < LINES; ++i) {
        int width = std::min(static_cast<int>(lines[i].size()), COLS);
        // The length must be passed, since the first piece of a split notice has no NUL at its
        // end.
        mvwaddnstr(stdscr, top + i, std::max(0, (COLS - width) / 2), lines[i].data(), width);
    }
    leaveok(stdscr, TRUE);
    curs_set(0);
    cursorShown_ = 0;
    wrefresh(stdscr);
    noticeShown_ = true;
}

void Terminal::resized() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    tooSmall_ = LINES < kRows || COLS < kCols;
    noticeShown_ = false;
    shownValid_ = false;
    // Forces a full repaint, as the terminal may have moved or cut its contents while resizing.
    clearok(curscr, TRUE);
}

void Terminal::waitForInput() {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_->resizeFd(), POLLIN, 0}};
    // A held-back start of a sequence may be a whole key, such as Escape alone, so it gets 25 ms
    // to continue before being flushed; with nothing pending the wait has no limit. The resize
    // descriptor only wakes the poll; next() then takes the resize.
    int ready = poll(fds, 2, decoder_.hasPending() ? kEscapeDelayMs : -1);
    if (ready < 0) {
        if (errno == EINTR) return;
        throw std::system_error(errno, std::generic_category(), "waiting for input");
    }
    if (ready == 0) {
        accept(decoder_.flushPending());
        return;
    }
    // Any event counts, not just POLLIN, so a hang-up also reaches read() and ends in the
    // exception below.
    if (fds[0].revents != 0) {
        char buffer[4096];
        ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got > 0) accept(decoder_.feed(std::string_view(buffer, static_cast<size_t>(got))));
        else if (got == 0 || (errno != EINTR && errno != EAGAIN)) throw std::runtime_error("the terminal has gone away");
    }
}

void Terminal::accept(const std::vector<InputEvent>& events) {
    if (decoder_.takeRefused() > 0) beep();
    // Behind the enlarge notice the user cannot see what a key would act on.
    if (tooSmall_) return;
    for (const InputEvent& event : events) {
        // In a larger terminal clicks can land outside the program's screen: row 24 is the last
        // one kept, row 25 is dropped.
        if (event.type == InputEvent::Type::Click && (event.row >= kRows || event.col >= kCols)) continue;
        queue_.push_back(event);
    }
}

}  // namespace ui
