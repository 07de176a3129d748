"""The terminal closed under pxm while the hangup is ignored (as under nohup,
or a shell's `trap "" HUP`): pxm ends with status 1 and a plain message on
standard error, and saves nothing the user did not confirm.

    python3 terminal_gone.py BUILD/pxm NAME
"""
import os
import shutil
import sys
import tempfile
import time

from journeys import BLUE_VAN, past_splash
from robustness import assert_files, listing
from tmux_pane import Pane, quoted, run_journey


def read_when_written(path, timeout=10.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(path):
            with open(path) as f:
                text = f.read()
            if text.endswith("\n"):
                return text
        time.sleep(0.05)
    raise AssertionError("nothing written to %s" % path)


def closed_with_entries_pending(p):
    """An amount typed on the expense form, with the form open and with its
    "Save new Totals?" box open, and then the terminal is gone."""
    results = tempfile.mkdtemp(prefix="pxm-gone-")
    try:
        for opened in ("form", "message box"):
            pane = Pane(p.binary)
            try:
                pane.put_file("VEH.001", BLUE_VAN)
                err = os.path.join(results, "err-" + opened.replace(" ", "-"))
                status = os.path.join(results, "status-" + opened.replace(" ", "-"))
                # Without the sanitizers' leak check at exit: it stops the
                # process with ptrace, and the kernel's SIGCONT to the process
                # group that the closed terminal orphans may undo that stop,
                # after which the check waits for ever.
                inner = "trap '' HUP; ASAN_OPTIONS=detect_leaks=0 %s 2>%s; echo $? >%s" % (
                    quoted(pane.binary), quoted(err), quoted(status))
                pane.type_line("cd %s && sh -c %s" % (quoted(pane.dir), quoted(inner)))
                past_splash(pane)
                pane.wait_for("Current Vehicle: Blue van")
                before = listing(pane)  # the vehicle adopted into the history by the start
                pane.keys("1")
                pane.wait_for("Current Fuel Total:")
                pane.text("25")
                pane.keys("Enter")
                pane.wait_for("$1,259.00")
                if opened == "message box":
                    pane.keys("M-e")
                    pane.wait_for("Save new Totals?")
                pane._tmux("kill-server")
                ended = read_when_written(status)
                with open(err) as f:
                    said = f.read()
                assert ended == "1\n", "with the %s open: exit status %r, saying %r" % (opened, ended, said)
                assert said == "pxm: the terminal has gone away\n", "with the %s open pxm said %r" % (opened, said)
                assert_files(pane, before, "with the %s open:" % opened)
            finally:
                pane.close()
    finally:
        shutil.rmtree(results, ignore_errors=True)


JOURNEYS = {f.__name__: f for f in (closed_with_entries_pending,)}


if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
