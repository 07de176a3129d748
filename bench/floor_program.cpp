// The floor the typed-key and start-up figures are held against: a program
// that does nothing but what the terminal needs. It reads the first screen
// and the answer to Backspace from the files `screen` and `erase` of its
// working directory, puts the terminal in raw mode, writes the screen, then
// for every key waits, reads it and writes its answer: a Backspace's bytes,
// else the key itself. One wait, one read and one write a key; only libc.
#include <fcntl.h>
#include <sys/epoll.h>
#include <termios.h>
#include <unistd.h>

namespace {

char screen[1 << 16];
char erase[64];

ssize_t slurp(const char* name, char* buffer, size_t size) {
    const int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t got = read(fd, buffer, size);
    close(fd);
    return got;
}

bool writeAll(const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = write(STDOUT_FILENO, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int main() {
    const ssize_t screenSize = slurp("screen", screen, sizeof screen);
    const ssize_t eraseSize = slurp("erase", erase, sizeof erase);
    if (screenSize < 0 || eraseSize < 0) return 2;
    termios mode{};
    if (tcgetattr(STDIN_FILENO, &mode) != 0) return 1;
    cfmakeraw(&mode);
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &mode) != 0) return 1;
    if (!writeAll(screen, static_cast<size_t>(screenSize))) return 1;

    const int poller = epoll_create1(EPOLL_CLOEXEC);
    epoll_event watch{};
    watch.events = EPOLLIN;
    if (poller < 0 || epoll_ctl(poller, EPOLL_CTL_ADD, STDIN_FILENO, &watch) != 0) return 1;
    for (;;) {
        epoll_event ready;
        if (epoll_wait(poller, &ready, 1, -1) < 0) continue;
        char key[64];
        const ssize_t got = read(STDIN_FILENO, key, sizeof key);
        if (got <= 0) return 0;
        const bool backspace = key[0] == 0x7f;
        if (!writeAll(backspace ? erase : key, backspace ? static_cast<size_t>(eraseSize) : 1)) return 0;
    }
}
