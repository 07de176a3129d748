"""pxm as a job of an interactive bash: stopped, sent to the background and
brought back, it gives the terminal back before every stop, draws and reads
nothing while in the background, and takes the terminal again with all of
its screen once it is in the foreground, with or without a SIGCONT.

    python3 job_control.py BUILD/pxm NAME
"""
import signal
import sys
import time

from journeys import BLUE_VAN, past_splash
from robustness import Started, still_answers
from tmux_pane import quoted, run_journey


class Running:
    """pxm on the Blue van's main menu, alone on its command line, and what
    the pane shows while it runs."""

    def __init__(self, p):
        p.put_file("VEH.001", BLUE_VAN)
        self.p = p
        self.pxm = Started(p, job_line=True)
        self.shown = p.screen()
        self.mode = p.tty_mode()
        self.flags = p.flags()

    def stop(self, sig):
        """The signal stops pxm with the terminal given back to the shell."""
        self.pxm.kill(sig)
        self.p.wait_for("Stopped")
        self.assert_given_back("stopped by %s" % sig.name)

    def assert_given_back(self, when):
        flags = self.p.flags()
        assert flags == self.p.before, "%s: alternate screen, mouse and cursor %r, at the shell %r" % (
            when, flags, self.p.before)
        assert "Current Vehicle:" not in self.p.screen(), "%s: pxm's screen is shown" % when

    def assert_back(self, when):
        """pxm has the terminal again: its mode, its whole screen, and the
        keys typed while it was not shown did nothing."""
        deadline = time.time() + 5
        while self.p.screen() != self.shown and time.time() < deadline:
            time.sleep(0.05)
        assert self.p.screen() == self.shown, "%s: not redrawn:\n%s\nbefore:\n%s" % (when, self.p.screen(), self.shown)
        time.sleep(0.3)
        assert self.p.screen() == self.shown, "%s: a key typed meanwhile acted:\n%s" % (when, self.p.screen())
        assert self.p.tty_mode() == self.mode, "%s: tty modes %r, while running %r" % (
            when, self.p.tty_mode(), self.mode)
        assert self.p.flags() == self.flags, "%s: flags %r, while running %r" % (when, self.p.flags(), self.flags)

    def finish(self):
        still_answers(self.p)
        self.p.wait_gone("Current Vehicle:")
        self.p.type_line("echo PXM-EXIT=$?")  # fg's status: pxm's
        assert self.p.wait_exit(10.0) == 0
        self.p.assert_restored()


def stopped_then_fg(p):
    """SIGTSTP, SIGTTIN or SIGTTOU to pxm in the foreground, then fg."""
    for sig in (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU):
        job = Running(p)
        job.stop(sig)
        p.type_line("fg")
        job.assert_back("%s, fg" % sig.name)
        job.finish()


def background_then_fg_on_one_line(p):
    """bg, then fg on the same line: bash sends no SIGCONT to a job that is
    running. A key typed while pxm is in the background does nothing."""
    job = Running(p)
    job.stop(signal.SIGTSTP)
    p.type_line("bg; sleep 2; fg")
    time.sleep(0.7)
    job.assert_given_back("in the background")
    p.text("1")  # queued while sleep runs in the foreground
    job.assert_back("bg; sleep; fg")
    job.finish()


def background_then_fg_on_its_own_line(p):
    """bg, then fg typed at the prompt: pxm, running in the background while
    fg is typed, neither reads those keys nor stops on them."""
    job = Running(p)
    job.stop(signal.SIGTSTP)
    p.type_line("bg")
    time.sleep(0.5)
    job.assert_given_back("in the background")
    p.text("f")
    time.sleep(0.3)
    p.text("g")
    time.sleep(0.3)
    job.assert_given_back("in the background, fg typed")
    p.keys("Enter")
    job.assert_back("bg, then fg")
    job.finish()


def started_in_the_background(p):
    """Started with &, pxm draws nothing until fg brings it forward."""
    p.put_file("VEH.001", BLUE_VAN)
    before = p.screen()
    p.type_line("cd %s && %s &" % (quoted(p.dir), quoted(p.binary)))
    time.sleep(1.0)
    flags = p.flags()
    assert flags == p.before, "in the background: flags %r, at the shell %r" % (flags, p.before)
    assert "Press Any Key" not in p.screen(), "drawn in the background:\n" + p.screen()
    assert p.screen() != before  # the shell took the line
    p.type_line("fg")
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    still_answers(p)
    p.wait_gone("Current Vehicle:")
    p.type_line("echo PXM-EXIT=$?")
    assert p.wait_exit(10.0) == 0
    p.assert_restored()


JOURNEYS = {f.__name__: f for f in (stopped_then_fg, background_then_fg_on_one_line,
                                     background_then_fg_on_its_own_line, started_in_the_background)}


if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv, shell="bash --norc --noprofile"))
