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
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

from journeys import BLUE_VAN, past_splash, save_an_expense
from tmux_pane import ROOT, Skip, run_journey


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
    """A file-size limit of 0: the save fails as a full disk would."""
    p.put_file("VEH.001", BLUE_VAN)
    before = listing(p)
    p.type_line("ulimit -f 0")
    run_in_pane(p, "cd %s && %s" % (p.dir, p.binary))
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    save_an_expense(p)
    ends_with_report(p, "pxm: Disk full: VEH.001", before)


def private_mounts_work():
    probe = tempfile.mkdtemp(prefix="pxm-ro-probe-")
    try:
        result = subprocess.run(
            ["unshare", "-m", "sh", "-c", "mount --bind -o ro %s %s && ! touch %s/x 2>/dev/null" % ((probe,) * 3)],
            capture_output=True, text=True)
        if result.returncode != 0:
            return "unshare -m with a read-only bind mount is not allowed here: %s" % (result.stderr.strip() or
                                                                                        "status %d" % result.returncode)
        return None
    except FileNotFoundError:
        return "no unshare command"
    finally:
        shutil.rmtree(probe, ignore_errors=True)


def read_only_directory(p):
    """A directory pxm may not write to (a read-only bind mount, as root ignores
    permissions): the vehicle is shown and only its save fails; and when the
    directory turns read-only while pxm runs, the save fails the same way."""
    reason = private_mounts_work()
    if reason:
        raise Skip(reason)
    d = shlex.quote(p.dir)
    p.put_file("VEH.001", BLUE_VAN)
    before = listing(p)
    run_in_pane(p, "unshare -m sh -c 'mount --bind -o ro %s %s && cd %s && exec %s'" % (d, d, d, p.binary))
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    save_an_expense(p)
    ends_with_report(p, "pxm: Permission denied: VEH.001", before)

    p.type_line("clear")
    pidfile = os.path.join(tempfile.mkdtemp(prefix="pxm-pid-"), "pid")
    run_in_pane(p, "unshare -m sh -c 'echo $$ > %s; mount --bind %s %s && cd %s && exec %s'"
                % (pidfile, d, d, d, p.binary))
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    with open(pidfile) as f:
        pid = f.read().strip()
    shutil.rmtree(os.path.dirname(pidfile))
    subprocess.run(["nsenter", "-t", pid, "-m", "mount", "-o", "remount,bind,ro", p.dir], check=True)
    save_an_expense(p)
    ends_with_report(p, "pxm: Permission denied: VEH.001", before)


def unreadable_vehicle(p):
    """A VEH.001 holding only a name: reading it at start-up is fatal."""
    p.put_file("VEH.001", b'"Blue van"\r\n')
    before = listing(p)
    run_in_pane(p, "cd %s && %s" % (p.dir, p.binary))
    past_splash(p)
    ends_with_report(p, "pxm: Input past end of file: VEH.001", before)


# ---- signals ----

def killed_by(sig):
    def journey(p):
        p.put_file("VEH.001", BLUE_VAN)
        shutil.copy(os.path.join(ROOT, "instruct.doc"), p.dir)
        before = listing(p)
        piddir = tempfile.mkdtemp(prefix="pxm-pid-")
        pidfile = os.path.join(piddir, "pid")
        try:
            for opened in ("form", "message box"):
                p.type_line("clear")
                run_in_pane(p, "cd %s && sh -c 'echo $$ > %s; exec %s'" % (p.dir, pidfile, p.binary))
                past_splash(p)
                p.wait_for("Current Vehicle: Blue van")
                p.keys("1")
                p.wait_for("Current Fuel Total:")
                p.text("25")
                p.keys("Enter")
                p.wait_for("$1,259.00")
                if opened == "message box":
                    p.keys("M-e")
                    p.wait_for("Save new Totals?")
                with open(pidfile) as f:
                    os.kill(int(f.read()), sig)
                status = p.wait_exit(10.0)
                assert status == 128 + sig, "%s with a %s open: exit status %d" % (sig.name, opened, status)
                p.assert_restored()
                assert_files(p, before, "%s with a %s open:" % (sig.name, opened))
        finally:
            shutil.rmtree(piddir, ignore_errors=True)
    journey.__name__ = "killed_by_" + sig.name[3:].lower()
    return journey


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
    run_in_pane(p, "cd %s && %s" % (p.dir, p.binary))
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


JOURNEYS = {f.__name__: f for f in (disk_full, read_only_directory, unreadable_vehicle,
                                     killed_by(signal.SIGINT), killed_by(signal.SIGTERM), killed_by(signal.SIGHUP),
                                     escape_injection_pty, escape_injection_screen)}


if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
