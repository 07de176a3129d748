"""Journeys where pxm's files meet other processes and users: a second pxm,
leftovers of a killed save, a FIFO, links that lead nowhere, read-only
files, a huge file.

    python3 shared_files.py BUILD/pxm NAME
"""
import contextlib
import os
import re
import shlex
import signal
import stat
import shutil
import subprocess
import sys
import tempfile
import time

from journeys import BLUE_VAN, past_splash, save_an_expense, save_without_history
from robustness import ends_with_report, listing, run_in_pane
from tmux_pane import Skip, quoted, run_journey

NOBODY = 65534


def start_with_pidfile(p, pidfile, prefix=""):
    run_in_pane(p, "cd %s && %ssh -c %s" % (quoted(p.dir), prefix,
                                           quoted("echo $$ > %s; exec %s" % (quoted(pidfile), quoted(p.binary)))))
    past_splash(p)


def read_pid(pidfile):
    deadline = time.time() + 5
    while time.time() < deadline:
        if os.path.exists(pidfile):
            with open(pidfile) as f:
                text = f.read().strip()
            if text:
                return int(text)
        time.sleep(0.05)
    raise AssertionError("no process id in %s" % pidfile)


def second_pxm(p):
    """A second pxm in the same directory says who holds it and leaves at
    once; a first one killed outright leaves nothing locked, and its save's
    leftovers are cleared at the next start."""
    p.put_file("VEH.001", BLUE_VAN)
    piddir = tempfile.mkdtemp(prefix="pxm-pid-")
    pidfile = os.path.join(piddir, "pid")
    try:
        start_with_pidfile(p, pidfile)
        p.wait_for("Current Vehicle: Blue van")
        first = read_pid(pidfile)
        screen = p.screen()

        second = subprocess.run([p.binary], cwd=p.dir, capture_output=True, text=True, timeout=10)
        expected = "pxm: another pxm (process %d) is already working with the data files in %s\n" % (
            first, os.path.realpath(p.dir))
        assert second.returncode == 1, "second pxm: exit status %d" % second.returncode
        assert second.stderr == expected, "second pxm said %r" % second.stderr
        assert second.stdout == "", "second pxm wrote %r" % second.stdout
        assert p.screen() == screen, "the first pxm's screen changed"

        os.kill(first, signal.SIGKILL)
        p.wait_exit(10.0)
        # Killed outright, it could not give the terminal back: the shell
        # takes only a line feed as the end of a line until stty puts it right.
        p.text("stty sane")
        p.keys("C-j")
        p.put_file(".VEH.001.tmpAb12Cd", b'"Blue van",1259,56,789,4500,1200,35200,5700\r\n')
        p.put_file(".VEH.001.tmpAb12C", b"not a name pxm gives")
        p.type_line("clear")
        os.remove(pidfile)
        start_with_pidfile(p, pidfile)
        p.wait_for("Current Vehicle: Blue van")
        assert p.file(".VEH.001.tmpAb12Cd") is None, "the leftover of the killed save is still there"
        assert p.file(".VEH.001.tmpAb12C") == b"not a name pxm gives", "a file not of pxm's naming was touched"
        p.keys("M-e")
        assert p.wait_exit() == 0
    finally:
        shutil.rmtree(piddir, ignore_errors=True)


def ends_with_fifo_report(p, line, fifo, others):
    """pxm has ended with `line`, the FIFO is still one and `others` (name:
    content) are as they were."""
    p.wait_for(line)
    status = p.wait_exit(5.0)
    assert status == 1, "exit status %d after %r" % (status, line)
    p.assert_restored()
    assert stat.S_ISFIFO(os.lstat(os.path.join(p.dir, fifo)).st_mode), "%s is no longer a FIFO" % fifo
    for name, content in others.items():
        assert p.file(name) == content, "%s changed" % name
    assert sorted(os.listdir(p.dir)) == sorted([fifo] + list(others)), os.listdir(p.dir)


def fifo_vehicle(p):
    """A FIFO as VEH.001: the failure is reported at once, not waited on."""
    os.mkfifo(os.path.join(p.dir, "VEH.001"))
    run_in_pane(p, "cd %s && %s" % (quoted(p.dir), quoted(p.binary)))
    past_splash(p)
    ends_with_fifo_report(p, "pxm: Path/File access error: VEH.001", "VEH.001", {})


def fifo_manual(p):
    p.put_file("VEH.001", BLUE_VAN)
    os.mkfifo(os.path.join(p.dir, "instruct.doc"))
    run_in_pane(p, "cd %s && %s" % (quoted(p.dir), quoted(p.binary)))
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    adopted = p.file("history.csv")  # the start's adoption of the vehicle
    p.keys("M-i")
    ends_with_fifo_report(p, "pxm: Path/File access error: instruct.doc", "instruct.doc",
                          {"VEH.001": BLUE_VAN, "history.csv": adopted})


def fifo_closed_mark(p):
    """A FIFO named CLOSED marks a closed year that names none: the program
    starts past the splash at once, reads nothing from it, and saves
    nothing."""
    p.put_file("VEH.001", BLUE_VAN)
    os.mkfifo(os.path.join(p.dir, "CLOSED"))
    run_in_pane(p, "cd %s && %s" % (quoted(p.dir), quoted(p.binary)))
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    p.keys("M-e")
    assert p.wait_exit() == 0
    assert stat.S_ISFIFO(os.lstat(os.path.join(p.dir, "CLOSED")).st_mode)
    assert sorted(os.listdir(p.dir)) == ["CLOSED", "VEH.001"], os.listdir(p.dir)


def dangling_links(p):
    """Links to files that do not exist: empty, and nothing is created."""
    ghosts = tempfile.mkdtemp(prefix="pxm-ghosts-")
    try:
        os.symlink(os.path.join(ghosts, "ghost.dat"), os.path.join(p.dir, "VEH.001"))
        os.symlink(os.path.join(ghosts, "manual.doc"), os.path.join(p.dir, "instruct.doc"))
        run_in_pane(p, "cd %s && %s" % (quoted(p.dir), quoted(p.binary)))
        past_splash(p)
        p.wait_for("NOTE! No data in file, VEH.001 either LOAD")
        p.keys("Enter")
        p.wait_for("Current Vehicle: None")
        p.keys("M-i")
        p.wait_for("Cannot find instruct.doc data file!")
        p.keys("Enter")
        p.wait_gone("Cannot find instruct.doc")
        p.keys("M-e")
        assert p.wait_exit() == 0
        assert os.listdir(ghosts) == [], "created through a link: %s" % os.listdir(ghosts)
        for name in ("VEH.001", "instruct.doc"):
            assert os.path.islink(os.path.join(p.dir, name)), "%s is no longer a link" % name
    finally:
        shutil.rmtree(ghosts, ignore_errors=True)


def nobody_prefix():
    """The command words that run what follows them as nobody."""
    if shutil.which("setpriv") is None:
        raise Skip("no setpriv command")
    if os.geteuid() != 0:
        raise Skip("becoming nobody needs root")
    return "setpriv --reuid=%d --regid=%d --clear-groups " % (NOBODY, NOBODY)


@contextlib.contextmanager
def as_nobody(p):
    """The command that runs pxm as nobody, in a directory nobody may not
    write. The checkout may lie under a directory only root may enter (as
    /root is), so nobody runs a copy of the program, and reads a copy of the
    leak suppressions the sanitizers are told of, from a scratch directory."""
    prefix = nobody_prefix()
    os.chmod(p.dir, 0o755)
    scratch = tempfile.mkdtemp(prefix="pxm-nobody-")
    try:
        os.chmod(scratch, 0o755)
        binary = shutil.copy(p.binary, scratch)
        options = os.environ.get("LSAN_OPTIONS", "")
        found = re.search(r"suppressions=([^:]+)", options)
        if found:
            copy = shutil.copy(found.group(1), scratch)
            options = options.replace(found.group(0), "suppressions=" + copy)
        yield "LSAN_OPTIONS=%s %s%s" % (shlex.quote(options), prefix, quoted(binary))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def read_only_file(p):
    """As nobody: a read-only VEH.001 is shown; only a save is refused, and
    that save leaves the file as it was."""
    p.put_file("VEH.001", BLUE_VAN)
    os.chmod(os.path.join(p.dir, "VEH.001"), 0o444)
    before = listing(p)
    with as_nobody(p) as pxm:
        run_in_pane(p, "cd %s && %s" % (quoted(p.dir), pxm))
        past_splash(p)
        p.wait_for("Current Vehicle: Blue van")
        save_an_expense(p)
        ends_with_report(p, "pxm: Permission denied: VEH.001", before)


def writable_file_in_read_only_directory(p):
    """As nobody: VEH.001 may be written but its directory not: the save
    rewrites the file in place, and the history, which cannot be made
    there, is said to be missing."""
    p.put_file("VEH.001", BLUE_VAN)
    path = os.path.join(p.dir, "VEH.001")
    os.chmod(path, 0o666)
    inode = os.stat(path).st_ino
    with as_nobody(p) as pxm:
        run_in_pane(p, "cd %s && %s" % (quoted(p.dir), pxm))
        past_splash(p)
        p.wait_for("Current Vehicle: Blue van")
        save_an_expense(p)
        p.wait_for("The history could not be written: Permission denied (history.csv).")
        p.keys("Enter")
        p.wait_for("Current Vehicle: Blue van")
        p.keys("M-e")
        assert p.wait_exit() == 0
    assert p.file("VEH.001") == b'"Blue van",1259,56,789,4500,1200,35200,5700\r\n', p.file("VEH.001")
    assert os.stat(path).st_ino == inode, "the file was replaced"
    assert sorted(os.listdir(p.dir)) == ["VEH.001"], os.listdir(p.dir)


def planted_links(p):
    """As root, in a data directory nobody may write: links nobody has put
    there are refused. history.csv leading to a file that does not exist,
    in a place only root may write, is not made there (the history is said
    not to be written); VEH.002 leading to a file of root's is unreadable:
    pxm stops at it, and that file stays as it was."""
    prefix = nobody_prefix()
    os.chmod(p.dir, 0o777)
    ghosts = tempfile.mkdtemp(prefix="pxm-root-only-")
    try:
        secret = os.path.join(ghosts, "secret")
        with open(secret, "wb") as f:
            f.write(BLUE_VAN)
        for target, name in ((os.path.join(ghosts, "planted.sh"), "history.csv"), (secret, "VEH.002")):
            subprocess.run(prefix.split() + ["ln", "-s", target, os.path.join(p.dir, name)], check=True)
        p.put_file("VEH.001", BLUE_VAN)
        run_in_pane(p, "cd %s && %s" % (quoted(p.dir), quoted(p.binary)))
        past_splash(p)
        p.wait_for("Current Vehicle: Blue van")
        save_without_history(p, "Permission denied")
        assert p.file("VEH.001") == b'"Blue van",1259,56,789,4500,1200,35200,5700\r\n', p.file("VEH.001")
        p.keys("5")
        p.wait_for("pxm: Permission denied: VEH.002")
        assert p.wait_exit(5.0) == 1
        p.assert_restored()
        assert sorted(os.listdir(ghosts)) == ["secret"], os.listdir(ghosts)
        with open(secret, "rb") as f:
            assert f.read() == BLUE_VAN
        for name in ("history.csv", "VEH.002"):
            assert os.path.islink(os.path.join(p.dir, name)), "%s is no longer a link" % name
    finally:
        shutil.rmtree(ghosts, ignore_errors=True)


def huge_vehicle(p):
    """A 2 GB sparse VEH.001 is no record: said as soon as it is read."""
    with open(os.path.join(p.dir, "VEH.001"), "wb") as f:
        f.truncate(2 << 30)
    run_in_pane(p, "cd %s && %s" % (quoted(p.dir), quoted(p.binary)))
    past_splash(p)
    p.wait_for("pxm: Input past end of file: VEH.001")
    assert p.wait_exit() == 1
    p.assert_restored()
    assert os.path.getsize(os.path.join(p.dir, "VEH.001")) == 2 << 30


JOURNEYS = {f.__name__: f for f in (second_pxm, fifo_vehicle, fifo_manual, fifo_closed_mark, dangling_links,
                                     read_only_file, writable_file_in_read_only_directory, planted_links, huge_vehicle)}


if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
