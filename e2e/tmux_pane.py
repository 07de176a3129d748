"""The real pxm in a tmux pane of 80 x 25: keys in, the screen out."""
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# Longer than the program's default escape delay.
ESCAPE_DELAY = 0.2
# After an input, the pane counts as settled once what it shows has changed
# and then stayed the same this long; an input that changes nothing is
# waited for SETTLE_WAIT at most.
SETTLE_QUIET = 0.03
SETTLE_WAIT = 0.5


class PaneError(AssertionError):
    pass


class Skip(Exception):
    """A journey that cannot run here, with the reason."""


def quoted(path):
    """`path` as one word of a shell line."""
    return shlex.quote(path)


def remove_tree(path):
    """Removes `path` and everything under it, read-only folders (a closed
    year's) included: each folder is made writable to its owner first, as a
    user who is not root cannot remove what a read-only folder holds."""
    def open_up(folder):
        try:
            if not os.path.islink(folder):
                os.chmod(folder, os.lstat(folder).st_mode & 0o7777 | 0o700)
        except OSError:
            pass  # another's folder: rmtree removes what it can
    if not os.path.isdir(path):
        return
    open_up(path)
    for root, folders, _ in os.walk(path):
        for name in folders:
            open_up(os.path.join(root, name))
    shutil.rmtree(path, ignore_errors=True)


def literal_argument(text):
    """`text` as an argument of tmux: one that ends in ";" would end the command there."""
    return text[:-1] + "\\;" if text.endswith(";") else text


class Pane:
    def __init__(self, binary, width=80, height=25, env=None, shell="sh"):
        self.binary = os.path.abspath(binary)
        # The server's socket in a folder of its own, removed with the pane:
        # tmux leaves its socket behind when the server is killed.
        self.socket_dir = tempfile.mkdtemp(prefix="pxm-tmux-")
        self.socket = os.path.join(self.socket_dir, "socket")
        # A blank in the folder's name: every journey's shell lines quote their paths.
        self.dir = tempfile.mkdtemp(prefix="pxm e2e-")
        self.env = env or {}
        try:
            self._tmux("new-session", "-d", "-x", str(width), "-y", str(height), "-s", "e2e", "env PS1='$ ' " + shell)
            self._tmux("set-option", "-g", "status", "off")
            self.wait_for("$", timeout=5)
            self.before = self.flags()
            self.tty_before = self.tty_mode()
        except BaseException:
            self.close()
            raise

    def _tmux(self, *args, check=True):
        result = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null"] + list(args),
                                capture_output=True, text=True)
        if check and result.returncode != 0:
            raise PaneError("tmux %s failed: %s" % (" ".join(args), result.stderr))
        return result.stdout

    def start(self, manual=True):
        """Runs pxm in the pane's shell, in a fresh directory."""
        if manual:
            shutil.copy(os.path.join(ROOT, "instruct.doc"), self.dir)
        exports = " ".join("%s=%s" % (name, quoted(value)) for name, value in self.env.items())
        self.type_line("cd %s && %s %s; echo PXM-EXIT=$?" % (quoted(self.dir), exports, quoted(self.binary)))

    def type_line(self, text):
        self._tmux("send-keys", "-t", "e2e", "-l", literal_argument(text))
        self._tmux("send-keys", "-t", "e2e", "Enter")

    def keys(self, *names):
        """tmux key names: 'Enter', 'Escape', 'C-F4', 'M-e', 'PageDown', or literal text with literal=True.
        Each key is answered before the next is sent."""
        for name in names:
            before = self.shown()
            sent = time.time()
            self._tmux("send-keys", "-t", "e2e", name)
            # A key right after Escape would make it Alt+key: wait out the escape delay.
            if name == "Escape":
                time.sleep(max(0.0, sent + ESCAPE_DELAY - time.time()))
            self.settle(before)

    def text(self, literal):
        before = self.shown()
        self.send(literal)
        self.settle(before)

    def send(self, literal):
        """The bytes alone, at once, waiting for no answer."""
        self._tmux("send-keys", "-t", "e2e", "-l", literal_argument(literal))

    def click(self, row, col):
        """A left click at a 0-based cell, as xterm's SGR mouse report."""
        before = self.shown()
        press = "\x1b[<0;%d;%dM" % (col + 1, row + 1)
        release = "\x1b[<0;%d;%dm" % (col + 1, row + 1)
        for seq in (press, release):
            self.send(seq)
        self.settle(before)

    def shown(self):
        """What the pane shows: its text and where its cursor is."""
        return self.screen() + self._tmux("display-message", "-p", "-t", "e2e", "#{cursor_x} #{cursor_y} #{cursor_flag}")

    def settle(self, before):
        """Waits until the pane shows something other than `before` and has
        stayed so for SETTLE_QUIET: the program has answered the input. After
        SETTLE_WAIT it goes on all the same: the input changed nothing."""
        deadline = time.time() + SETTLE_WAIT
        last, since = self.shown(), time.time()
        while time.time() < deadline:
            if last != before and time.time() - since >= SETTLE_QUIET:
                return
            time.sleep(0.01)
            now = self.shown()
            if now != last:
                last, since = now, time.time()

    def screen(self, colours=False):
        args = ["capture-pane", "-p", "-t", "e2e"]
        if colours:
            args.insert(2, "-e")
        return self._tmux(*args)

    def rows(self):
        return self.screen().split("\n")

    def wait_for(self, needle, timeout=5.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            shown = self.screen()
            if needle in shown:
                return shown
            time.sleep(0.05)
        raise PaneError("timed out waiting for %r; the screen shows:\n%s" % (needle, self.screen()))

    def wait_gone(self, needle, timeout=5.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if needle not in self.screen():
                return
            time.sleep(0.05)
        raise PaneError("%r did not go away; the screen shows:\n%s" % (needle, self.screen()))

    def find(self, needle):
        for r, line in enumerate(self.rows()):
            c = line.find(needle)
            if c >= 0:
                return r, c
        raise PaneError("%r is not on the screen:\n%s" % (needle, self.screen()))

    def cursor(self):
        """The cursor's (row, column), from 0."""
        x, y = self._tmux("display-message", "-p", "-t", "e2e", "#{cursor_x} #{cursor_y}").split()
        return int(y), int(x)

    def flags(self):
        return self._tmux("display-message", "-p", "-t", "e2e",
                          "#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}").strip()

    def tty_mode(self):
        """The pane's tty modes as termios.tcgetattr gives them, read from outside."""
        path = self._tmux("display-message", "-p", "-t", "e2e", "#{pane_tty}").strip()
        fd = os.open(path, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            return termios.tcgetattr(fd)
        finally:
            os.close(fd)

    def wait_exit(self, timeout=5.0):
        # The echoed command line holds "PXM-EXIT=$?": wait for the digits.
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = re.findall(r"PXM-EXIT=(\d+)", self.screen())
            if found:
                return int(found[-1])
            time.sleep(0.05)
        raise PaneError("pxm did not exit; the screen shows:\n%s" % self.screen())

    def assert_restored(self):
        after = self.flags()
        if after != self.before:
            raise PaneError("terminal not restored: flags %r, before %r" % (after, self.before))
        mode = self.tty_mode()
        if mode != self.tty_before:
            raise PaneError("tty modes not restored: %r, before %r" % (mode, self.tty_before))

    def file(self, name):
        path = os.path.join(self.dir, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def put_file(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def close(self):
        self._tmux("kill-server", check=False)
        remove_tree(self.dir)
        remove_tree(self.socket_dir)


SKIPPED = 77  # CTest's SKIP_RETURN_CODE for the journeys


def run_journey(journeys, argv, shell="sh"):
    """`argv`: the pxm binary and a journey's name; `shell` runs in the pane.
    Returns the exit status for CTest."""
    binary, name = argv[1], argv[2]
    pane = None
    try:
        pane = Pane(binary, shell=shell)
        journeys[name](pane)
    except Skip as e:
        print("SKIP:", e)
        return SKIPPED
    except PaneError as e:
        print("FAIL:", e)
        return 1
    except AssertionError as e:
        print("FAIL:", e, "\nscreen:\n" + (pane.screen() if pane else ""))
        return 1
    finally:
        if pane is not None:
            pane.close()
    print("ok")
    return 0
