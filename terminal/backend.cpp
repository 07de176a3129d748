#include "terminal/backend.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <langinfo.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "core/files/file_io.h"
#include "terminal/enlarge_notice.h"
#include "terminal/escape_delay.h"

namespace terminal {

namespace {

// In the background the program looks this often whether it has been
// brought to the foreground: a shell sends no signal for that when the
// program was running there.
constexpr long kForegroundCheckMs = 100;
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";

bool active = false;  // a Backend owns the tty

bool isInterruptKey(const InputEvent& e) {
    return e.type == InputEvent::Type::Key && e.key == toolkit::KeyCode::Char && e.ctrl && !e.alt &&
           (e.ch == 'c' || e.ch == 'C');
}

// Whether the program's process group has the terminal. A terminal that is
// not the controlling one knows no job control: it is always the program's.
// One that was hung up answers nothing more.
bool inForeground() {
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    if (group < 0 && errno != ENOTTY) throw TerminalGone();
    return group < 0 || group == getpgrp();
}

}  // namespace

std::unique_ptr<Backend> Backend::open() {
    if (active) throw std::logic_error("the terminal is already open");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw TerminalError("standard input and output must be a terminal");
    std::unique_ptr<Backend> terminal(new Backend);
    active = true;
    terminal->start();
    return terminal;
}

void Backend::start() {
    if (tcgetattr(STDIN_FILENO, &savedMode_) != 0)
        throw TerminalError::ofErrno("reading the terminal mode");
    haveSavedMode_ = true;
    signals_ = std::make_unique<TerminalSignals>(STDOUT_FILENO);
    // Waits on the keyboard and the wake pipe, registered once.
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) throw TerminalError::ofErrno("epoll");
    for (int fd : {STDIN_FILENO, signals_->wakeFd()}) {
        epoll_event watch{};
        watch.events = EPOLLIN;
        watch.data.fd = fd;
        if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &watch) != 0)
            throw TerminalError::ofErrno("epoll");
    }

    caps_ = TerminalCaps::load(nullptr, STDOUT_FILENO);
    caps_.colours = coloursToUse(caps_.colours, std::getenv("NO_COLOR"));
    const bool unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    writer_.emplace(caps_, makeGlyphTable(unicode));
    decoder_ = KeyDecoder(unicode);
    escapeDelayMs_ = escapeDelayMs(std::getenv("ESCDELAY"));

    // Keys arrive byte by byte, unechoed, with no signals; output goes out
    // as it is.
    ours_ = savedMode_;
    cfmakeraw(&ours_);
    ours_.c_cc[VMIN] = 1;
    ours_.c_cc[VTIME] = 0;

    // Cursor keys in their plain form, no insert mode, margins as terminfo
    // describes them.
    enter_ = caps_.smcup + caps_.rmkx + caps_.rmir;
    if (caps_.am) enter_ += caps_.smam;
    enter_ += kMouseOn;
    lines_ = caps_.height > 0 ? caps_.height : kRows;
    cols_ = caps_.width > 0 ? caps_.width : kCols;
    resized();
    toldRows_ = rowsShown();  // what the program asks first
    rowsChanged_ = false;

    leave_ = std::string(kMouseOff) + leaveSequence(caps_, lines_);
    signals_->arm(leave_, savedMode_);
    // Started in the background, the program waits to be brought forward.
    // Keys typed ahead of the start are kept.
    if (inForeground()) take(false);
}

bool Backend::mine() const { return signals_->holding() && signals_->jobChanges() == jobChanges_; }

void Backend::take(bool dropTyped) {
    jobChanges_ = signals_->jobChanges();
    signals_->takeWake();
    // Held first: a signal from here on gives the terminal back.
    signals_->hold(true);
    if (tcsetattr(STDIN_FILENO, dropTyped ? TCSAFLUSH : TCSADRAIN, &ours_) != 0) {
        if (errno == EIO) throw TerminalGone();  // hung up, which may itself look like a job change
        throw TerminalError::ofErrno("setting the terminal mode");
    }
    if (dropTyped) decoder_.dropPending();
    resized();
    out_ = enter_;  // goes out with the next frame, which draws everything
}

void Backend::awaitForeground() {
    if (inForeground()) {
        take(true);
        return;
    }
    // The terminal is the shell's now: nothing to give back to it.
    signals_->hold(false);
    pollfd wake{signals_->wakeFd(), POLLIN, 0};
    const timespec interval{0, kForegroundCheckMs * 1000 * 1000};
    if (ppoll(&wake, 1, &interval, &signals_->waitMask()) > 0) signals_->takeWake();
}

Backend::~Backend() {
    restore();
    if (epoll_ >= 0) close(epoll_);
    active = false;
}

void Backend::restore() {
    if (restored_) return;
    restored_ = true;
    if (signals_ && signals_->holding()) {
        signals_->hold(false);
        core::writeAll(STDOUT_FILENO, leave_);
        if (haveSavedMode_) tcsetattr(STDIN_FILENO, TCSADRAIN, &savedMode_);
    }
    if (signals_) signals_->uninstall();
}

void Backend::beep() {
    if (!restored_ && mine()) core::writeAll(STDOUT_FILENO, caps_.bel.empty() ? "\a" : caps_.bel);
}

InputEvent Backend::next(const Screen& screen) {
    if (restored_) throw std::logic_error("the terminal has been given back");
    for (;;) {
        if (!mine()) {
            awaitForeground();
            continue;
        }
        // Keys that came together (a paste) are all taken before the
        // screen is shown again.
        if (queueHead_ < queue_.size()) return queue_[queueHead_++];
        if (rowsChanged_ && !tooSmall_) {
            toldRows_ = rowsShown();
            rowsChanged_ = false;
            return InputEvent::resize();
        }
        present(screen);
        queue_.clear();
        queueHead_ = 0;
        waitForInput();
    }
}

void Backend::present(const Screen& screen) {
    if (!tooSmall_) writer_->frame(screen, out_);
    else if (!noticeShown_) showNotice();
    if (out_.empty()) return;
    core::writeAll(STDOUT_FILENO, out_);
    out_.clear();
}

void Backend::showNotice() {
    const std::vector<std::string> notice = enlargeNotice(lines_, cols_);
    const std::vector<std::string_view> lines(notice.begin(), notice.end());
    writer_->message(lines, out_);
    noticeShown_ = true;
}

void Backend::resized() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        lines_ = size.ws_row;
        cols_ = size.ws_col;
    }
    tooSmall_ = lines_ < kFewestRows || cols_ < kCols;
    rowsChanged_ = rowsShown() != toldRows_;
    noticeShown_ = false;
    writer_->resize(lines_, cols_);
}

void Backend::waitForInput() {
    epoll_event events[2];
    const int ready =
        epoll_pwait(epoll_, events, 2, decoder_.hasPending() ? escapeDelayMs_ : -1, &signals_->waitMask());
    if (!mine()) return;  // stopped or continued meanwhile: the terminal is taken again first
    if (ready < 0) {
        if (errno == EINTR) return;
        throw TerminalError::ofErrno("waiting for input");
    }
    if (ready == 0) {
        const size_t from = queue_.size();
        decoder_.flushPending(queue_);
        accept(from);
        return;
    }
    bool keys = false;
    for (int i = 0; i < ready; ++i) {
        if (events[i].data.fd == STDIN_FILENO) keys = true;
        else if (signals_->takeWake()) resized();
    }
    if (keys) {
        char buffer[4096];
        ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (!mine()) return;  // stopped before the read: typed at the shell, not at this screen
        if (got > 0) {
            const size_t from = queue_.size();
            decoder_.feed(std::string_view(buffer, static_cast<size_t>(got)), queue_);
            accept(from);
        }
        else if (got == 0 || (errno != EINTR && errno != EAGAIN)) throw TerminalGone();
    }
}

void Backend::accept(size_t from) {
    if (decoder_.takeRefused() > 0) beep();
    // Behind the enlarge notice the user cannot see what a key would act
    // on: Ctrl+C alone, which the notice names, leaves it.
    const auto fresh = queue_.begin() + static_cast<std::ptrdiff_t>(from);
    if (tooSmall_) {
        if (std::any_of(fresh, queue_.end(), isInterruptKey)) signals_->interrupt();
        queue_.erase(fresh, queue_.end());
        return;
    }
    queue_.erase(std::remove_if(fresh, queue_.end(),
                                [](const InputEvent& e) {
                                    return e.type != InputEvent::Type::Key && (e.row >= kRows || e.col >= kCols);
                                }),
                 queue_.end());
}

}  // namespace terminal
