"""The data directory named on the command line or in PXM_DATA_DIR.

    python3 command_line.py BUILD/pxm NAME
"""
import os
import sys
import tempfile

from journeys import add_in_empty_slot_1
from tmux_pane import quoted, run_journey

BLUE_VAN = b'"Blue van",1234,56,789,4500,1200,35200,5700\r\n'
RED_CAR = b'"Red car",1,2,3,4,5,6,7\r\n'


def started_from_elsewhere(p, command):
    """Runs `command` (pxm's words after the binary) from a directory with a vehicle of its own."""
    elsewhere = tempfile.mkdtemp(prefix="pxm-e2e-cwd-", dir=p.dir)
    with open(os.path.join(elsewhere, "VEH.001"), "wb") as f:
        f.write(RED_CAR)
    p.type_line("cd %s && %s; echo PXM-EXIT=$?" % (quoted(elsewhere), command % {"pxm": quoted(p.binary)}))
    p.wait_for("Press Any Key")
    p.keys("a")
    return elsewhere


def leave(p):
    p.keys("M-e")
    assert p.wait_exit() == 0
    p.assert_restored()


def data_dir_option(p):
    p.put_file("VEH.001", BLUE_VAN)
    started_from_elsewhere(p, "%%(pxm)s -d %s" % quoted(p.dir))
    p.wait_for("Current Vehicle: Blue van")
    leave(p)


def data_dir_environment(p):
    p.put_file("VEH.001", BLUE_VAN)
    started_from_elsewhere(p, "PXM_DATA_DIR=%s %%(pxm)s" % quoted(p.dir))
    p.wait_for("Current Vehicle: Blue van")
    leave(p)


def option_beats_environment(p):
    other = tempfile.mkdtemp(prefix="pxm-e2e-env-", dir=p.dir)
    p.put_file("VEH.001", BLUE_VAN)
    started_from_elsewhere(p, "PXM_DATA_DIR=%s %%(pxm)s --data-dir=%s" % (quoted(other), quoted(p.dir)))
    p.wait_for("Current Vehicle: Blue van")
    leave(p)


def saves_into_the_data_directory(p):
    """A vehicle added with -d is stored there, not in the current directory."""
    elsewhere = started_from_elsewhere(p, "%%(pxm)s -d %s" % quoted(p.dir))
    add_in_empty_slot_1(p, ("Grey bus", "10", "20", "30", "400", "500", "6000"))
    p.wait_for("1. VEH.001: Grey bus")
    p.keys("e")
    p.wait_for("Current Vehicle: Grey bus")
    leave(p)
    assert p.file("VEH.001").startswith(b'"Grey bus"'), p.file("VEH.001")
    with open(os.path.join(elsewhere, "VEH.001"), "rb") as f:
        assert f.read() == RED_CAR, "the current directory's vehicle was changed"


JOURNEYS = {f.__name__: f for f in (data_dir_option, data_dir_environment, option_beats_environment,
                                    saves_into_the_data_directory)}

if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
