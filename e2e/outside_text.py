"""Text from outside the program (a path, an argument, $TERM, a hand-edited
history) reaches a terminal with its control characters quoted the shell's
way, $'...'; CSV to a pipe keeps the file's bytes.

    python3 outside_text.py BUILD/pxm NAME
"""
import fcntl
import os
import pty
import select
import subprocess
import sys
import time

from tmux_pane import run_journey

HISTORY_HEADER = (b"time,slot,vehicle,event,fuel_added,maintenance_added,misc_added,business_added,personal_added,"
                  b"odometer_start,odometer_end,fuel,maintenance,misc,business_miles,personal_miles,odometer,"
                  b"total_miles\r\n")
YEAR = time.strftime("%Y")
HOSTILE_HISTORY = HISTORY_HEADER + YEAR.encode() + (b"-03-07T13:04:09+00:00,1,Van\x1b]0;T\x07\x1b[2J,added,"
                                                  b",,,,,,,1234,56,789,4500,1200,35200,5700\r\n")


def in_pty(binary, words, cwd, env=None):
    """pxm's exit status and everything it wrote, standard output and
    standard error both a pseudo-terminal."""
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            os.execve(binary, [binary] + words, dict(os.environ, LC_ALL="C.UTF-8", **(env or {})))
        finally:
            os._exit(127)
    out = bytearray()
    while select.select([fd], [], [], 10.0)[0]:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        out.extend(chunk)
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return os.waitstatus_to_exitcode(status), bytes(out)


def assert_shown(output, line, what):
    controls = [c for c in output if c < 0x20 and c not in b"\r\n" or c == 0x7f]
    assert not controls, "%s: control characters reached the terminal: %r" % (what, output)
    assert line.encode() in output, "%s: %r is not in %r" % (what, line, output)


def messages(p):
    """The refusals that name a path, an argument or $TERM."""
    hostile = "\x1b]0;T\x07\x1b[2J"
    status, out = in_pty(p.binary, ["-d", hostile], p.dir)
    assert status == 1, status
    assert_shown(out, "pxm: cannot enter the data directory $'\\e]0;T\\a\\e[2J': No such file or directory",
                 "-d")
    status, out = in_pty(p.binary, ["\x1b[2J"], p.dir)
    assert status == 2, status
    assert_shown(out, "pxm: unexpected argument $'\\e[2J'", "an argument")
    status, out = in_pty(p.binary, ["--history=\x1b[2J"], p.dir)
    assert status == 2, status
    assert_shown(out, "pxm: invalid slot $'\\e[2J' (1 to 5)", "a slot")
    status, out = in_pty(p.binary, [], p.dir, {"TERM": "\x1b[31m"})
    assert status == 1, status
    assert_shown(out, "pxm: cannot drive this terminal (TERM=$'\\e[31m')", "TERM")


def lock_message(p):
    """The refusal of a data directory that another process holds names it."""
    directory = os.path.join(p.dir, "lot\x1b[2J")
    os.mkdir(directory)
    held = os.open(directory, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(held, fcntl.LOCK_EX)
        status, out = in_pty(p.binary, ["-d", directory], p.dir)
    finally:
        os.close(held)
    assert status == 1, status
    shown = "$'%s/lot\\e[2J'" % os.path.realpath(p.dir)
    assert_shown(out, "is already working with the data files in %s\r\n" % shown, "the lock")


def history_on_a_terminal(p):
    """The history's and the report's tables and CSV on a terminal quote the
    hand-edited name; CSV through a pipe is the file's own bytes."""
    p.put_file("history.csv", HOSTILE_HISTORY)
    status, out = in_pty(p.binary, ["--history"], p.dir)
    assert status == 0, status
    # The quoted name is longer than the table's vehicle column: it goes on below.
    assert_shown(out, "$'Van\\e]0;T\\a\\e  added", "the table")
    assert_shown(out, "\r\n" + " " * 24 + "[2J'  ", "the table's next line")
    status, out = in_pty(p.binary, ["--history", "--csv"], p.dir)
    assert status == 0, status
    assert_shown(out, ",$'Van\\e]0;T\\a\\e[2J',added,", "CSV")
    piped = subprocess.run([p.binary, "--history"], cwd=p.dir, capture_output=True)
    assert piped.returncode == 0 and piped.stdout == HOSTILE_HISTORY, "CSV to a pipe: %r" % piped.stdout
    status, out = in_pty(p.binary, ["--report"], p.dir)
    assert status == 0, status
    assert_shown(out, "Slot 1: $'Van\\e]0;T\\a\\e[2J', %s" % YEAR, "the report")
    status, out = in_pty(p.binary, ["--report", "--csv"], p.dir)
    assert status == 0, status
    assert_shown(out, "1,$'Van\\e]0;T\\a\\e[2J',%s-01," % YEAR, "the report's CSV")
    piped = subprocess.run([p.binary, "--report"], cwd=p.dir, capture_output=True)
    assert piped.returncode == 0 and b"1,Van\x1b]0;T\x07\x1b[2J,%s-01," % YEAR.encode() in piped.stdout, \
        "the report's CSV to a pipe: %r" % piped.stdout


JOURNEYS = {f.__name__: f for f in (messages, lock_message, history_on_a_terminal)}

if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
