"""Journeys of an installed pxm (BIN/pxm beside SHARE/pxm/instruct.doc).

    python3 installed.py PREFIX/bin/pxm NAME
"""
import os
import sys

from tmux_pane import run_journey

TITLE = "Vehicle Running Costs and Mileage Log"  # on the shipped manual's first page


def to_main_menu(p):
    p.wait_for("Press Any Key")
    p.keys("a")
    p.wait_for("NOTE! No data in file, VEH.001")
    p.keys("Enter")
    p.wait_for("Current Vehicle: None")


def show_and_close_manual(p, needle):
    p.keys("M-i")
    p.wait_for("Information")
    p.wait_for(needle)
    p.keys("M-f")
    p.keys("x")
    p.wait_gone("Information")


def installed_manual(p):
    """An empty data directory: Info shows the installed manual, twice, and leaves no file."""
    p.start(manual=False)
    to_main_menu(p)
    for _ in range(2):
        show_and_close_manual(p, TITLE)
    p.keys("M-e")
    assert p.wait_exit() == 0
    p.assert_restored()
    assert os.listdir(p.dir) == [], "files left in the data directory: %s" % os.listdir(p.dir)


def local_manual_first(p):
    """A manual in the data directory wins over the installed one."""
    p.put_file("instruct.doc", b"Our own notes on the vans\r\n")
    p.start(manual=False)
    to_main_menu(p)
    show_and_close_manual(p, "Our own notes on the vans")
    assert TITLE not in p.screen()
    p.keys("M-e")
    assert p.wait_exit() == 0


JOURNEYS = {f.__name__: f for f in (installed_manual, local_manual_first)}

if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
