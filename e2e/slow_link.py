"""Keys over a slow link: the bytes of one key's escape sequence arrive
apart. Within the escape delay ($ESCDELAY, milliseconds) they are one key;
past it the key is lost whole, and no part of it is typed.

    python3 slow_link.py BUILD/pxm NAME
"""
import os
import shutil
import sys
import time

from journeys import BLUE_VAN, past_splash
from tmux_pane import ROOT, quoted, run_journey


def start(p, escdelay=None):
    p.put_file("VEH.001", BLUE_VAN)
    shutil.copy(os.path.join(ROOT, "instruct.doc"), p.dir)
    setting = "" if escdelay is None else "ESCDELAY=%d " % escdelay
    p.type_line("cd %s && %s%s; echo PXM-EXIT=$?" % (quoted(p.dir), setting, quoted(p.binary)))
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")


def split(p, first, rest, gap):
    p.send(first)
    time.sleep(gap)
    before = p.shown()
    p.send(rest)
    p.settle(before)


def leave(p):
    p.keys("M-e")
    assert p.wait_exit(10.0) == 0
    p.assert_restored()


def nothing_typed(p, escdelay, gap):
    """The fuel form, PgUp, F2 and Ctrl+F1 (keys the form ignores; F1 alone
    would open the help) each split `gap` seconds apart, then 7 and Enter:
    the fuel total grows by 7 alone."""
    start(p, escdelay)
    p.keys("1")
    p.wait_for("Current Fuel Total:")
    split(p, "\x1b[", "5~", gap)
    split(p, "\x1bO", "Q", gap)
    split(p, "\x1b[1;", "5P", gap)
    p.text("7")
    p.keys("Enter")
    try:
        p.wait_for("$1,241.00")
    except AssertionError:
        raise AssertionError("a key cut short was typed:\n" + p.screen())
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Escape")
    p.wait_gone("Current Fuel Total:")
    leave(p)


def split_within_the_default_delay(p):
    nothing_typed(p, None, 0.06)


def split_past_the_delay(p):
    nothing_typed(p, 300, 0.45)


def split_within_a_longer_delay(p):
    """ESCDELAY=600: PgDn split 0.3 s apart still pages the manual."""
    start(p, 600)
    p.keys("M-i")
    p.wait_for("Information")
    first = p.screen()
    split(p, "\x1b[", "6~", 0.3)
    deadline = time.time() + 3
    while p.screen() == first and time.time() < deadline:
        time.sleep(0.05)
    assert p.screen() != first, "the split PgDn did not page"
    assert "CONTENTS" not in p.screen(), "not a page further:\n" + p.screen()
    p.keys("Escape")
    p.wait_gone("Information")
    leave(p)


JOURNEYS = {f.__name__: f for f in (split_within_the_default_delay, split_past_the_delay,
                                     split_within_a_longer_delay)}


if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
