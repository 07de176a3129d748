// The real terminal: the backend run in a child process on a pseudo-terminal
// whose other end the test holds, reading what is shown through a model of
// the terminal and typing as a user would.
#include "terminal/backend.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>

#include "support/vt_screen.h"

namespace terminal {
namespace {

using testing_support::VtScreen;

constexpr int kExitRestored = 10;  // the child gave the terminal back after a key
constexpr int kExitGone = 11;      // the child was told the terminal had gone

// pxm's screen in the child: a line of text on the desktop, and one on
// each of its last two rows.
void showText(toolkit::Screen& screen) {
    screen.clear(7, 1);
    screen.write(3, 10, "pxm on a pty", 15, 1);
    screen.write(23, 10, "row 24 of 25", 15, 1);
    screen.write(24, 10, "row 25 of 25", 15, 1);
}

// The child: takes the terminal, shows the screen and waits for one key; a
// key ends it with kExitRestored once the terminal is given back.
[[noreturn]] void runBackend() {
    std::setlocale(LC_ALL, "C.UTF-8");
    try {
        std::unique_ptr<Backend> terminal = Backend::open();
        toolkit::Screen screen;
        showText(screen);
        terminal->next(screen);
        terminal->restore();
        _exit(kExitRestored);
    } catch (const TerminalGone&) {
        _exit(kExitGone);
    } catch (const TerminalError& e) {
        const std::string told = std::string(e.what()) + "\n";
        [[maybe_unused]] ssize_t n = write(STDERR_FILENO, told.data(), told.size());
        _exit(12);
    }
}

// The child for a terminal between 24 and 25 rows: each Resize it is handed
// told on standard error with the rows shown then, until a key ends it.
[[noreturn]] void runUntilKey() {
    std::setlocale(LC_ALL, "C.UTF-8");
    std::unique_ptr<Backend> terminal = Backend::open();
    toolkit::Screen screen;
    showText(screen);
    while (terminal->next(screen).type == toolkit::InputEvent::Type::Resize) {
        const std::string told = "rows " + std::to_string(terminal->rowsShown()) + "\n";
        [[maybe_unused]] ssize_t n = write(STDERR_FILENO, told.data(), told.size());
    }
    terminal->restore();
    _exit(kExitRestored);
}

// A child on a fresh pseudo-terminal of `rows` x 80 with TERM=`term`,
// running `body`; its standard error goes to a pipe the test reads. The
// child waits until the test has read the terminal's modes as they were
// before pxm took it.
class PtyChild {
public:
    // `hangups`: SIGHUP as the child finds it (SIG_IGN under nohup).
    explicit PtyChild(const char* term, void (*hangups)(int) = SIG_DFL, int rows = 25,
                      void (*body)() = runBackend) {
        int err[2], go[2];
        if (pipe(err) != 0 || pipe(go) != 0) throw std::runtime_error("pipe");
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) throw std::runtime_error("forkpty");
        if (pid_ == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 1) _exit(13);
            close(go[0]);
            dup2(err[1], STDERR_FILENO);
            setenv("TERM", term, 1);
            unsetenv("ESCDELAY");
            signal(SIGHUP, hangups);
            body();
        }
        close(err[1]);
        close(go[0]);
        err_ = err[0];
        // The slave's modes, read through the master.
        if (tcgetattr(master_, &modesAtStart_) != 0) throw std::runtime_error("tcgetattr");
        if (write(go[1], "g", 1) != 1) throw std::runtime_error("write");
        close(go[1]);
    }
    ~PtyChild() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        close(err_);
    }

    int master() const { return master_; }
    const termios& modesAtStart() const { return modesAtStart_; }

    // Reads what the child shows until `done` holds or 5 s pass; false then.
    bool readUntil(VtScreen& vt, const std::function<bool(const VtScreen&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done(vt)) {
            pollfd in{master_, POLLIN, 0};
            if (std::chrono::steady_clock::now() > deadline || poll(&in, 1, 100) < 0) return false;
            if (in.revents & (POLLHUP | POLLERR) && !(in.revents & POLLIN)) return done(vt);  // the child has gone
            if (!(in.revents & POLLIN)) continue;
            char buffer[4096];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) return done(vt);
            vt.feed(std::string_view(buffer, static_cast<size_t>(n)));
        }
        return true;
    }

    void type(std::string_view keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }

    void resize(int rows, int cols) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(cols);
        ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
    }

    void hangUp() {
        close(master_);
        master_ = -1;
    }

    // The child's exit status (or 128 + its signal), after reading out what
    // is left for `vt`.
    int status(VtScreen* vt = nullptr) {
        if (vt) readUntil(*vt, [](const VtScreen&) { return false; });
        int wstatus = 0;
        waitpid(pid_, &wstatus, 0);
        exited_ = true;
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }

    std::string errors() {
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(err_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        return text;
    }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    int err_ = -1;
    bool exited_ = false;
    termios modesAtStart_{};
};

bool showsText(const VtScreen& vt) { return vt.contains("pxm on a pty"); }

TEST(Backend, TakesTheTerminalWholeAndGivesItBackAsItWas) {
    PtyChild child("xterm-256color");
    const termios& before = child.modesAtStart();
    VtScreen vt(25, 80);
    ASSERT_TRUE(child.readUntil(vt, showsText)) << vt.text();
    EXPECT_TRUE(vt.alternateScreen());
    EXPECT_EQ(vt.at(3, 10).fg, 15);
    EXPECT_EQ(vt.at(3, 10).bg, 4);  // the PC's blue is the terminal's colour 4
    termios taken{};
    ASSERT_EQ(tcgetattr(child.master(), &taken), 0);
    EXPECT_EQ(taken.c_lflag & (ICANON | ECHO | ISIG), 0u) << "keys come one by one, unechoed, Ctrl+C a key";

    child.type("x");
    EXPECT_EQ(child.status(&vt), kExitRestored);
    termios after{};
    ASSERT_EQ(tcgetattr(child.master(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_FALSE(vt.alternateScreen());
    EXPECT_TRUE(vt.cursorVisible());
    EXPECT_EQ(vt.pen(), VtScreen::Cell{});
    EXPECT_TRUE(vt.unknown().empty()) << vt.unknown().front();
}

TEST(Backend, ASmallerTerminalShowsTheNoticeAndTheScreenComesBackWithItsSize) {
    PtyChild child("xterm-256color");
    VtScreen full(25, 80);
    ASSERT_TRUE(child.readUntil(full, showsText)) << full.text();
    child.resize(10, 40);
    VtScreen small(10, 40);
    ASSERT_TRUE(child.readUntil(small, [](const VtScreen& vt) { return vt.contains("saving"); })) << small.text();
    EXPECT_TRUE(small.contains("Please enlarge the terminal to 80 x 24")) << small.text();
    EXPECT_TRUE(small.contains("Ctrl+C quits without saving")) << small.text();
    EXPECT_FALSE(small.contains("pxm on a pty")) << small.text();
    child.resize(25, 80);
    VtScreen again(25, 80);
    ASSERT_TRUE(child.readUntil(again, showsText)) << again.text();
    EXPECT_FALSE(again.contains("enlarge")) << again.text();
    child.type("x");
    EXPECT_EQ(child.status(), kExitRestored);
}

// Most terminals open at 80 x 24: pxm's first 24 rows are shown there.
// Below that the notice names the key that leaves it: Ctrl+C ends the
// program as an interrupt does, the terminal given back, also where the
// interrupt signal is ignored; no other key does anything.
TEST(Backend, Runs24RowsHighAndCtrlCLeavesTheNotice) {
    void (*const bodies[])() = {runBackend, [] {
                                    signal(SIGINT, SIG_IGN);
                                    runBackend();
                                }};
    for (void (*body)() : bodies) {
        PtyChild child("xterm-256color", SIG_DFL, 24, body);
        VtScreen vt(24, 80);
        ASSERT_TRUE(child.readUntil(vt, [](const VtScreen& v) { return v.contains("row 24 of 25"); })) << vt.text();
        EXPECT_TRUE(showsText(vt)) << vt.text();
        EXPECT_FALSE(vt.contains("enlarge")) << vt.text();
        child.resize(23, 80);
        VtScreen small(23, 80);
        ASSERT_TRUE(child.readUntil(small, [](const VtScreen& v) { return v.contains("saving"); })) << small.text();
        EXPECT_TRUE(small.contains("Please enlarge the terminal to 80 x 24")) << small.text();
        EXPECT_TRUE(small.contains("Ctrl+C quits without saving")) << small.text();
        child.type("q\x1b[21~");  // q and F10
        child.type("\x03");
        EXPECT_EQ(child.status(&small), 128 + SIGINT);
        termios after{};
        ASSERT_EQ(tcgetattr(child.master(), &after), 0);
        EXPECT_EQ(after.c_lflag, child.modesAtStart().c_lflag);
        EXPECT_FALSE(small.alternateScreen());
        EXPECT_TRUE(small.cursorVisible());
    }
}

// A resize that changes the rows shown comes to the program as an event,
// before the screen is shown for it; one that does not, or one to a size
// that shows the notice, does not.
TEST(Backend, AResizeBetween24And25RowsIsHandedOut) {
    PtyChild child("xterm-256color", SIG_DFL, 24, runUntilKey);
    VtScreen vt(24, 80);
    ASSERT_TRUE(child.readUntil(vt, showsText)) << vt.text();
    const auto shows = [&](int rows, const char* text) {
        VtScreen now(rows, 80);
        EXPECT_TRUE(child.readUntil(now, [&](const VtScreen& v) { return v.contains(text); })) << now.text();
    };
    child.resize(25, 80);
    shows(25, "row 25 of 25");
    child.resize(26, 100);
    shows(26, "row 25 of 25");
    child.resize(10, 80);
    shows(10, "saving");
    child.resize(24, 80);
    shows(24, "row 24 of 25");
    child.type("x");
    EXPECT_EQ(child.status(), kExitRestored);
    EXPECT_EQ(child.errors(), "rows 25\nrows 24\n");
}

// Its window closed: the hangup ends the program as the signal does, or,
// with the hangup ignored, the next read finds the terminal gone.
TEST(Backend, ATerminalThatGoesAwayEndsTheProgram) {
    const struct {
        void (*hangups)(int);
        int status;
    } cases[] = {{SIG_DFL, 128 + SIGHUP}, {SIG_IGN, kExitGone}};
    for (const auto& c : cases) {
        PtyChild child("xterm-256color", c.hangups);
        VtScreen vt(25, 80);
        ASSERT_TRUE(child.readUntil(vt, showsText)) << vt.text();
        child.hangUp();
        EXPECT_EQ(child.status(), c.status);
    }
}

TEST(Backend, AnUnknownTerminalIsRefusedBeforeAnythingIsWritten) {
    PtyChild child("no-such-terminal");
    VtScreen vt(25, 80);
    EXPECT_EQ(child.status(&vt), 12);
    EXPECT_EQ(child.errors(), "cannot drive this terminal (TERM=no-such-terminal)\n");
    EXPECT_EQ(vt.text(), VtScreen(25, 80).text()) << "nothing shown";
    EXPECT_FALSE(vt.alternateScreen());
}

}  // namespace
}  // namespace terminal
