"""What the program promises whatever happens: a failed save leaves the stored
vehicle as it was, a failure or a signal gives the shell back in working
order, and no byte of data reaches the terminal as a control sequence.

    python3 robustness.py BUILD/pxm NAME
"""
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

from journeys import BLUE_VAN, past_splash, save_an_expense, save_without_history
from tmux_pane import ROOT, Skip, quoted, run_journey


def listing(p):
    return {name: p.file(name) for name in os.listdir(p.dir)}


def run_in_pane(p, command):
    """Runs `command` (a shell command line) in the pane, then prints its status."""
    p.type_line("%s; echo PXM-EXIT=$?" % command)


def ends_with_report(p, line, before):
    """pxm has ended with `line` on the restored screen, leaving the files as they were."""
    p.wait_for(line)
    status = p.wait_exit(10.0)
    assert status != 0, "exit status %d after %r" % (status, line)
    p.assert_restored()
    assert_files(p, before, "after %r" % line)


def assert_files(p, before, when):
    after = listing(p)
    changed = sorted(n for n in set(before) | set(after) if before.get(n) != after.get(n))
    assert not changed, "%s these files changed: %s" % (when, ", ".join(changed))


# ---- failing saves ----

def disk_full(p):
    """A file-size limit of 0: the save fails as a full disk would. (The
    start's adoption of the vehicle fails the same way, and is left to a
    later start.)"""
    p.put_file("VEH.001", BLUE_VAN)
    p.type_line("ulimit -f 0")
    run_in_pane(p, "cd %s && %s" % (quoted(p.dir), quoted(p.binary)))
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    before = listing(p)
    save_an_expense(p)
    ends_with_report(p, "pxm: Disk full: VEH.001", before)


HISTORY_HEADER = (b"time,slot,vehicle,event,fuel_added,maintenance_added,misc_added,business_added,personal_added,"
                  b"odometer_start,odometer_end,fuel,maintenance,misc,business_miles,personal_miles,odometer,"
                  b"total_miles\r\n")


def history_disk_full(p):
    """A file-size limit stops the history's append inside its last total
    (5700 cut to 57): the save stands, the message says the history could
    not be written, and no part of the line is left; the next save's line
    reads back with its own figures, after the vehicle's adoption that the
    limit had stopped at the first start."""
    limit = 4096  # ulimit -f 8: the pane's sh counts in 512-byte blocks
    cut = len("2026-03-07T14:05:09+01:00,1,Blue van,expenses,25,0,0,,,,,1259,56,789,4500,1200,35200,57")
    history = HISTORY_HEADER + b"x" * (limit - cut - len(HISTORY_HEADER) - 2) + b"\r\n"
    p.put_file("VEH.001", BLUE_VAN)
    p.put_file("history.csv", history)
    run_in_pane(p, "cd %s && (ulimit -f 8; %s)" % (quoted(p.dir), quoted(p.binary)))
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    save_without_history(p, "Disk full")
    p.keys("M-e")
    assert p.wait_exit() == 0
    assert p.file("VEH.001") == b'"Blue van",1259,56,789,4500,1200,35200,5700\r\n', p.file("VEH.001")
    assert p.file("history.csv") == history, "left after the failed append: %r" % p.file("history.csv")[len(history):]

    p.type_line("clear")
    run_in_pane(p, "cd %s && %s" % (quoted(p.dir), quoted(p.binary)))
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    save_an_expense(p, "$1,284.00")
    p.wait_for("Current Vehicle: Blue van")
    p.keys("M-e")
    assert p.wait_exit() == 0
    listed = subprocess.run([p.binary, "--history", "--csv"], cwd=p.dir, capture_output=True, timeout=10)
    assert listed.returncode == 0 and listed.stderr == b"", listed
    lines = listed.stdout.split(b"\r\n")
    # The vehicle was found without a history line: the start adopted it first.
    assert len(lines) == 4 and lines[3] == b"", lines
    assert lines[1].endswith(b",1,Blue van,adopted,,,,,,,,1259,56,789,4500,1200,35200,5700"), lines[1]
    assert lines[2].endswith(b",expenses,25,0,0,,,,,1284,56,789,4500,1200,35200,5700"), lines[2]


def without_overriding_rights():
    """The command words that run what follows them bound by the files'
    permissions: root keeps its user id and drops the capabilities that
    override them; any other user has none to drop. This needs no mount,
    so it holds in a chroot or a container as on the machine itself."""
    if os.geteuid() != 0:
        return ""
    if shutil.which("setpriv") is None:
        raise Skip("no setpriv command")
    rights = "-dac_override,-dac_read_search,-fowner"
    return "setpriv --inh-caps=%s --bounding-set=%s " % (rights, rights)


def make_read_only(p):
    """Nothing in the data directory may be written any more: neither the
    directory nor its files."""
    for name in os.listdir(p.dir):
        os.chmod(os.path.join(p.dir, name), 0o444)
    os.chmod(p.dir, 0o555)


def read_only_directory(p):
    """A data directory in which pxm may write nothing, run as the user who
    owns it (for root, without the rights that override permissions): the
    vehicle is shown and only its save fails; and when the directory turns
    read-only while pxm runs, the save fails the same way."""
    pxm = "cd %s && %s%s" % (quoted(p.dir), without_overriding_rights(), quoted(p.binary))
    p.put_file("VEH.001", BLUE_VAN)
    before = listing(p)
    try:
        make_read_only(p)
        run_in_pane(p, pxm)
        past_splash(p)
        p.wait_for("Current Vehicle: Blue van")
        save_an_expense(p)
        ends_with_report(p, "pxm: Permission denied: VEH.001", before)

        p.type_line("clear")
        os.chmod(p.dir, 0o755)
        os.chmod(os.path.join(p.dir, "VEH.001"), 0o644)
        run_in_pane(p, pxm)
        past_splash(p)
        p.wait_for("Current Vehicle: Blue van")
        before = listing(p)  # the start has adopted the vehicle into the history by now
        make_read_only(p)
        save_an_expense(p)
        ends_with_report(p, "pxm: Permission denied: VEH.001", before)
    finally:
        os.chmod(p.dir, 0o755)


def unreadable_vehicle(p):
    """A VEH.001 holding only a name: reading it at start-up is fatal."""
    p.put_file("VEH.001", b'"Blue van"\r\n')
    before = listing(p)
    run_in_pane(p, "cd %s && %s" % (quoted(p.dir), quoted(p.binary)))
    past_splash(p)
    ends_with_report(p, "pxm: Input past end of file: VEH.001", before)


# ---- signals ----

class Started:
    """pxm started from the pane's shell on the Blue van, its pid known."""

    def __init__(self, p, job_line=False):
        self.p = p
        self.piddir = tempfile.mkdtemp(prefix="pxm-pid-")
        self.pidfile = os.path.join(self.piddir, "pid")
        p.type_line("clear")
        command = "sh -c %s" % quoted("echo $$ > %s; exec %s" % (quoted(self.pidfile), quoted(p.binary)))
        if job_line:  # alone on its line, so that a stop leaves the shell waiting
            p.type_line("cd %s" % quoted(p.dir))
            p.type_line(command)
        else:
            run_in_pane(p, "cd %s && %s" % (quoted(p.dir), command))
        past_splash(p)
        p.wait_for("Current Vehicle: Blue van")
        with open(self.pidfile) as f:
            self.pid = int(f.read())
        shutil.rmtree(self.piddir, ignore_errors=True)

    def kill(self, sig):
        os.kill(self.pid, sig)


def killed_by(sig):
    def journey(p):
        p.put_file("VEH.001", BLUE_VAN)
        shutil.copy(os.path.join(ROOT, "instruct.doc"), p.dir)
        before = None
        for opened in ("form", "message box"):
            pxm = Started(p)
            before = before or listing(p)  # once the first start has adopted the vehicle
            p.keys("1")
            p.wait_for("Current Fuel Total:")
            p.text("25")
            p.keys("Enter")
            p.wait_for("$1,259.00")
            if opened == "message box":
                p.keys("M-e")
                p.wait_for("Save new Totals?")
            pxm.kill(sig)
            status = p.wait_exit(10.0)
            assert status == 128 + sig, "%s with a %s open: exit status %d" % (sig.name, opened, status)
            p.assert_restored()
            assert_files(p, before, "%s with a %s open:" % (sig.name, opened))
    journey.__name__ = "killed_by_" + sig.name[3:].lower()
    return journey


# Signals whose default action ends a process, beyond INT, TERM and HUP.
MORE_FATAL_SIGNALS = [signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGXCPU,
                      signal.SIGVTALRM, signal.SIGPROF, signal.SIGTRAP, signal.SIGSYS, signal.SIGRTMIN]


def killed_by_any_fatal_signal(p):
    """Each of them gives the terminal back and ends pxm with 128 + n."""
    p.put_file("VEH.001", BLUE_VAN)
    before = None
    for sig in MORE_FATAL_SIGNALS:
        pxm = Started(p)
        before = before or listing(p)  # once the first start has adopted the vehicle
        pxm.kill(sig)
        status = p.wait_exit(10.0)
        assert status == 128 + sig, "%s: exit status %d" % (sig.name, status)
        p.assert_restored()
        assert_files(p, before, "%s:" % sig.name)


def still_answers(p):
    """Opens the expense form, leaves it without saving, then Exit on the
    main menu: the program still takes keys and ends on them."""
    p.keys("1")
    p.wait_for("Current Fuel Total:")
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Escape")
    p.wait_gone("Current Fuel Total:")
    p.keys("M-e")


def pipe_signal_ignored(p):
    p.put_file("VEH.001", BLUE_VAN)
    pxm = Started(p)
    pxm.kill(signal.SIGPIPE)
    still_answers(p)
    assert p.wait_exit(10.0) == 0
    p.assert_restored()


def stopped_and_continued(p):
    """SIGSTOP or SIGTSTP, the shell's own tty modes meanwhile, then fg: pxm
    takes the terminal back in its mode and redraws all of it."""
    p.put_file("VEH.001", BLUE_VAN)
    for sig in (signal.SIGSTOP, signal.SIGTSTP):
        pxm = Started(p, job_line=True)
        shown = p.screen()
        raw = p.tty_mode()
        pxm.kill(sig)
        p.wait_for("Stopped")
        # What a shell does to the tty while it has the terminal; C-j ends a
        # line whatever the mode.
        p.text("stty sane")
        p.keys("C-j")
        p.text("fg")
        p.keys("C-j")
        deadline = time.time() + 5
        while p.screen() != shown and time.time() < deadline:
            time.sleep(0.05)
        assert p.screen() == shown, "%s: not redrawn after fg:\n%s\nbefore the stop:\n%s" % (
            sig.name, p.screen(), shown)
        assert p.tty_mode() == raw, "%s: tty modes after fg %r, while running %r" % (sig.name, p.tty_mode(), raw)
        still_answers(p)
        p.wait_gone("Current Vehicle:")
        p.type_line("echo PXM-EXIT=$?")  # fg's status: pxm's
        assert p.wait_exit(10.0) == 0, sig.name
        p.assert_restored()


# The number of write(2) in /proc/PID/syscall, where it is known.
WRITE_SYSCALL = {"x86_64": 1, "aarch64": 64}.get(os.uname().machine)


def blocked_in_write(pid):
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return None  # cannot tell here
    return WRITE_SYSCALL is not None and fields[:2] == [str(WRITE_SYSCALL), "0x1"]


def terminated_while_output_blocked(p):
    """A terminal that has stopped reading (a pseudo-terminal whose other end
    reads nothing while the manual is paged): SIGTERM, SIGINT and SIGHUP
    still end pxm at once, also after a SIGCONT or a SIGTSTP came first,
    with the tty modes given back and, once the terminal reads again, the
    screen reset as the last thing it gets."""
    p.put_file("VEH.001", BLUE_VAN)
    shutil.copy(os.path.join(ROOT, "instruct.doc"), p.dir)
    env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
    # The signal sent first, if any, then the one that must end pxm.
    for first, sig in ((None, signal.SIGTERM), (None, signal.SIGINT), (signal.SIGCONT, signal.SIGTERM),
                       (signal.SIGTSTP, signal.SIGTERM), (signal.SIGCONT, signal.SIGHUP)):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        mode = termios.tcgetattr(slave)
        # The pty is its controlling terminal, as a shell's would be.
        child = subprocess.Popen([p.binary], stdin=slave, stdout=slave, stderr=slave, cwd=p.dir, env=env,
                                 start_new_session=True, preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        try:
            out = bytearray()

            def drain(quiet):
                while select.select([master], [], [], quiet)[0]:
                    out.extend(os.read(master, 65536))

            drain(1.0)
            os.write(master, b"a")      # past the title screen
            drain(0.5)
            os.write(master, b"\x1bi")  # the manual
            drain(0.5)
            assert "Information".encode() in out, "the viewer did not open"
            # From now on nothing is read: page until pxm waits to write.
            os.set_blocking(master, False)
            # One key at a time: keys read together are drawn once, and a
            # PgDn with its PgUp would draw nothing.
            for _ in range(400):
                for key in (b"\x1b[6~", b"\x1b[5~"):
                    try:
                        os.write(master, key)
                    except BlockingIOError:
                        pass  # pxm reads no more keys either
                    time.sleep(0.003)
                if blocked_in_write(child.pid):
                    break
            time.sleep(0.3)
            assert blocked_in_write(child.pid) is not False, "pxm never blocked writing"
            what = sig.name if first is None else "%s after %s" % (sig.name, first.name)
            if first is not None:
                os.kill(child.pid, first)
                time.sleep(0.2)
            os.kill(child.pid, sig)
            if first == signal.SIGTSTP:
                os.kill(child.pid, signal.SIGCONT)  # as a shell's kill does for a stopped job
            try:
                status = child.wait(1.5)
            except subprocess.TimeoutExpired:
                raise AssertionError("%s did not end pxm while its output was blocked" % what)
            assert status == -sig or status == 128 + sig, "%s: status %r" % (what, status)
            assert termios.tcgetattr(slave) == mode, "%s: tty modes not given back" % what
            tail = bytearray()
            os.set_blocking(master, True)
            while select.select([master], [], [], 0.5)[0]:
                try:
                    chunk = os.read(master, 65536)
                except OSError:  # EIO: the last process of the terminal has ended
                    break
                if not chunk:
                    break
                tail.extend(chunk)
            # The handler's reset: CAN, mouse reports off, ..., the normal screen.
            reset = tail.rfind(b"\x18\x1b[?1006l\x1b[?1000l")
            assert reset >= 0 and b"\x1b[?1049l" in tail[reset:] and len(tail) - reset < 100, \
                "%s: the reset is not the last output: %r" % (what, bytes(tail[-100:]))
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()
            os.close(master)
            os.close(slave)


# ---- terminal-escape injection ----

# Vehicle names of 1 to 15 bytes holding sequences a terminal would obey.
HOSTILE_NAMES = [
    b"\x1b[2J\x1b[HWIPE",
    b"\x1b]0;title\x07T2",
    b"\x1b]52;c;aGk=\x07",
    b"\x07\x07\x08\x7f\x00\x1b[6n\x1bc",
    b"\x9b31m\x9d0;x\x07\r\nZ",
]
HOSTILE_MANUAL = (b"The manual\r\n"
                  b"\x1b[2J\x1b[H cleared?\r\n"
                  b"\x1b]0;manual-title\x07 title?\r\n"
                  b"\x1b]52;c;aGk=\x07 clipboard?\r\n"
                  b"\x1b[?1049l\x1b[?25l\x1b[6n\x1bc\x1bP+q\x1b\\ modes?\r\n"
                  b"\x07\x07\x07 bells, \x08\x08 backspaces, \x0e\x0f shifts, \x9b1m\x9d C1\r\n") * 30
# What reaches the terminal only if data is written to it raw. (The text
# after each ESC is shown: the ESC itself appears as its glyph, an arrow.)
PAYLOADS = [b"\x1b]", b"\x1b[6n", b"\x1bc", b"\x1bP", b"\x1b[?1049l\x1b[?25l"] + HOSTILE_NAMES


def control_characters(output):
    """Control characters of the output other than ESC and those ncurses
    moves the cursor with (BS, TAB, CR, LF): C0, DEL and C1."""
    text = output.decode("utf-8", errors="strict")
    return [c for c in text if (ord(c) < 0x20 and c not in "\x1b\b\t\r\n") or 0x7f <= ord(c) <= 0x9f]


def vehicle_line(name):
    return b'"' + name + b'",1,2,3,4,5,99,9\r\n'


def put_vehicles(directory, names, manual):
    for slot, name in enumerate(names, 1):
        with open(os.path.join(directory, "VEH.00%d" % slot), "wb") as f:
            f.write(vehicle_line(name))
    with open(os.path.join(directory, "instruct.doc"), "wb") as f:
        f.write(manual)


# The file manager, then the viewer scrolled down, then the end.
KEYS_THROUGH_NAMES = [b"a", b"5", b"e", b"\x1bi", b"\x1b[6~", b"\x1b[6~", b"\x1b[6~", b"\x1bf", b"x", b"\x1be"]


def output_in_pty(binary, directory):
    """Everything pxm writes to a pseudo-terminal of 80 x 25 while it is
    taken through the file manager and the viewer."""
    env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
    pid, fd = pty.fork()
    if pid == 0:
        try:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(directory)
            os.execve(binary, [binary], env)
        finally:
            os._exit(127)
    out = bytearray()

    def drain(quiet=0.4, limit=10.0):
        deadline = time.time() + limit
        while time.time() < deadline:
            ready, _, _ = select.select([fd], [], [], quiet)
            if not ready:
                return True
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                return False  # the program has ended
            if not chunk:
                return False
            out.extend(chunk)
        return True

    try:
        drain(quiet=1.0)
        for key in KEYS_THROUGH_NAMES:
            os.write(fd, key)
            if not drain():
                break
        drain(quiet=0.5)
        _, status = os.waitpid(pid, 0)
    except BaseException:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        raise
    finally:
        os.close(fd)
    assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, "pxm ended with status %r" % status
    return bytes(out)


def escape_injection_pty(p):
    plain = tempfile.mkdtemp(prefix="pxm-plain-")
    hostile = tempfile.mkdtemp(prefix="pxm-hostile-")
    try:
        put_vehicles(plain, [b"Car %d" % n for n in range(1, 6)], b"The manual\r\n" * 180)
        put_vehicles(hostile, HOSTILE_NAMES, HOSTILE_MANUAL)
        baseline = output_in_pty(p.binary, plain)
        shown = output_in_pty(p.binary, hostile)
    finally:
        shutil.rmtree(plain, ignore_errors=True)
        shutil.rmtree(hostile, ignore_errors=True)
    assert "Car 5".encode() in baseline, "the file manager was not reached"
    assert "\u2190]52;c;aGk=\u2022".encode() in shown, "the hostile names were not shown"
    assert "\u2190]0;manual-title\u2022".encode() in shown, "the hostile manual was not shown"
    for payload in PAYLOADS:
        assert payload not in shown, "%r reached the terminal" % payload
    # ncurses clears the screen in its own way (and would ring the bell for a
    # deliberate beep); the data may add no such thing.
    assert shown.count(b"\x1b[2J") == baseline.count(b"\x1b[2J"), "the data cleared the screen"
    extra, usual = control_characters(shown), control_characters(baseline)
    assert extra == usual, "control characters: %r, without the hostile data %r" % (extra, usual)


def escape_injection_screen(p):
    """The same names in tmux: shown as code page 437 glyphs, the screen
    intact, the pane's title and the clipboard untouched."""
    put_vehicles(p.dir, HOSTILE_NAMES, HOSTILE_MANUAL)
    title = p._tmux("display-message", "-p", "-t", "e2e", "#{pane_title}")
    p._tmux("set-option", "-g", "set-clipboard", "on")  # a clipboard sequence would land in a buffer
    run_in_pane(p, "cd %s && %s" % (quoted(p.dir), quoted(p.binary)))
    past_splash(p)
    p.wait_for("Current Vehicle: \u2190[2J\u2190[HWIPE")
    p.keys("5")
    p.wait_for("[L]oad File")
    rows = p.rows()
    shown = ("\u2190[2J\u2190[HWIPE", "\u2190]0;title\u2022T2", "\u2190]52;c;aGk=\u2022",
             "\u2022\u2022\u25d8\u2302 \u2190[6n\u2190c", "\u00a231m\u00a50;x\u2022")
    for slot, glyphs in enumerate(shown, 1):
        line = "%d. VEH.00%d: %s" % (slot, slot, glyphs)
        assert any(line in row for row in rows), "%r is not on the screen" % line
    # Every slot line keeps its box: the vertical lines stand in the same columns.
    slot_rows = [row for row in rows if "VEH.00" in row]
    borders = {tuple(i for i, c in enumerate(row) if c == "\u2502") for row in slot_rows}
    assert len(slot_rows) == 5 and len(borders) == 1 and len(borders.pop()) == 4, "slot boxes broken:\n" + p.screen()
    p.keys("e")
    p.wait_for("Current Vehicle:")
    p.keys("M-i")
    p.wait_for("\u2190[2J\u2190[H cleared?")
    p.keys("PageDown")
    p.wait_for("bells,")
    p.keys("M-f")
    p.keys("x")
    p.wait_gone("bells,")
    p.keys("M-e")
    assert p.wait_exit(10.0) == 0
    p.assert_restored()
    assert p._tmux("display-message", "-p", "-t", "e2e", "#{pane_title}") == title, "the pane's title changed"
    assert p._tmux("list-buffers").strip() == "", "the data reached the clipboard"


JOURNEYS = {f.__name__: f for f in (disk_full, history_disk_full, read_only_directory, unreadable_vehicle,
                                     killed_by(signal.SIGINT), killed_by(signal.SIGTERM), killed_by(signal.SIGHUP),
                                     killed_by_any_fatal_signal, pipe_signal_ignored, stopped_and_continued,
                                     terminated_while_output_blocked,
                                     escape_injection_pty, escape_injection_screen)}


if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
