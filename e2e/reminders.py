"""Service reminders through the real program in tmux, with the day pinned
by PXM_TODAY: a reminder added in the Reminders window, the line below the
main menu once it falls due, the same reminder told by `pxm --due` as cron
runs it, marked done and re-armed; a kill between a vehicle's deletion and
its history line and reminders, mended at the next start.

    python3 reminders.py BUILD/pxm NAME
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from journeys import BLUE_VAN, leave, past_splash
from tmux_pane import Skip, quoted, run_journey

RED_CAR = b'"Red car",10,20,30,40,50,1000,90\r\n'
LINE = "1 reminder due soon: Insurance (Blue van)  Alt+R"


def cron_due(binary, directory, today):
    """`pxm --due` as a crontab line runs it: an empty environment but the
    pinned day, no terminal, its own session."""
    done = subprocess.run([binary, "-d", directory, "--due"], env={"PXM_TODAY": today}, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=10, start_new_session=True)
    assert done.returncode == 0 and done.stderr == b"", done
    return done.stdout.decode("utf-8")


def start_on(p, today, rows):
    p.env = {"PXM_TODAY": today, "TZ": "UTC0"}
    p._tmux("resize-window", "-t", "e2e", "-x", "80", "-y", str(rows))
    p.start()
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")


def falls_due_then_done(p, rows):
    """Added on 1 March for 10 April with the 30 days' margin: nothing below
    the menu until 11 March; on 20 March the line, and --due says the same;
    done that day, it comes back a year on and the line is gone."""
    p.put_file("VEH.001", BLUE_VAN)
    start_on(p, "2026-03-01", rows)
    p.keys("M-r")
    p.wait_for("This vehicle has no reminders yet")
    p.keys("M-a")
    p.wait_for("Add Reminder")
    p.text("Insurance")
    p.keys("Tab", "Space", "Space", "Tab")  # kind: insurance
    p.text("2026-04-10")
    p.keys("Tab", "Tab", "Tab")
    p.text("12")
    p.keys("Enter")
    p.wait_gone("Add Reminder")
    p.wait_for("   1  ok      Insurance")
    p.wait_for("on 10 April, in 40 days")
    p.keys("Escape")
    p.wait_gone("Service Reminders")
    assert "reminder" not in p.screen(), p.screen()
    assert cron_due(p.binary, p.dir, "2026-03-01") == ""
    leave(p)

    start_on(p, "2026-03-20", rows)
    p.wait_for(LINE)
    r, _ = p.find(LINE)
    assert r == 21, p.screen()
    assert cron_due(p.binary, p.dir, "2026-03-20") == "1: Insurance (Blue van) soon: on 10 April, in 21 days\n"
    p.keys("M-r")
    p.wait_for("   1  soon    Insurance")
    p.keys("M-d")
    p.wait_for("Date done:   2026-03-20")
    p.keys("Tab", "Tab")
    p.text("Smith's agency")
    p.keys("Enter")
    p.wait_gone("Reminder Done")
    p.wait_for("   1  ok      Insurance")
    p.wait_for("on 20 March 2027, in 365 days")
    p.keys("Escape")
    p.wait_gone("Service Reminders")
    p.wait_gone(LINE)
    assert cron_due(p.binary, p.dir, "2026-03-20") == ""
    services = p.file("services.csv").decode("utf-8")
    assert ",1,1,Blue van,Insurance,done,2026-03-20,35200,Smith's agency," in services, services
    leave(p)


def falls_due_then_done_on_25_rows(p):
    falls_due_then_done(p, 25)


def falls_due_then_done_on_24_rows(p):
    falls_due_then_done(p, 24)


def openat_calls_through_the_set_aside(log, name):
    """How many openat calls the traced run made up to the first one after
    it set `name` aside (renamed it) to delete it."""
    calls = 0
    set_aside = False
    with open(log) as f:
        for line in f:
            if "openat(" in line:
                calls += 1
                if set_aside:
                    return calls
            elif re.search(r'rename\w*\(.*"%s"' % re.escape(name), line):
                set_aside = True
    raise AssertionError("no openat after %s was set aside" % name)


def delete_red_car(p, directory, trace):
    """The file manager's Delete of slot 3 in `directory` under strace with `trace`'s options."""
    # A pxm killed leaves the terminal as it had it: put back before the
    # prompt. LeakSanitizer cannot run under ptrace, as strace runs the program.
    leaks = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    p.type_line("cd %s && t=$(stty -g) && ASAN_OPTIONS=%s PXM_TODAY=2026-03-07 TZ=UTC0 strace -f -qq %s %s; s=$?; "
                "stty \"$t\"; printf '\\033[?1000l\\033[?1006l\\033[?1049l'; echo PXM-EXIT=$s"
                % (quoted(directory), quoted(leaks), trace, quoted(p.binary)))
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    p.keys("5")
    p.wait_for("3. VEH.003: Red car")
    p.keys("d", "3")
    p.wait_for("Selected File will be deleted...")
    p.keys("Enter")


def killed_between_delete_and_reminders(p):
    """Killed right after VEH.003 is set aside, before its history line and
    its reminders: --verify warns of it (status 0); the next start writes the
    line and deletes the reminders with their record; a vehicle put in the
    slot then has none of them."""
    if shutil.which("strace") is None:
        raise Skip("strace is not installed (scripts/install-deps.sh installs it)")
    p.put_file("VEH.001", BLUE_VAN)
    p.put_file("VEH.003", RED_CAR)
    for words in (["--slot=3", "--title=Oil change", "--due-odometer=1200"],
                  ["--slot=3", "--title=Tyres", "--due-date=2026-05-01"],
                  ["--slot=1", "--title=Insurance", "--due-date=2026-06-01"]):
        added = subprocess.run([p.binary, "-d", p.dir, "--add-reminder"] + words, capture_output=True, timeout=10)
        assert added.returncode == 0, added
    # A run that deletes the vehicle whole, in a copy, to count the calls:
    # the first start in a folder (no kept chain value for it yet) does what
    # the killed run's start will do.
    scratch = tempfile.mkdtemp(prefix="pxm reminders ")
    try:
        for name in os.listdir(p.dir):
            shutil.copy(os.path.join(p.dir, name), scratch)
        log = scratch + ".strace"
        delete_red_car(p, scratch, "-o %s -e trace=openat,rename,renameat,renameat2" % quoted(log))
        p.wait_gone("Selected File will be deleted...")
        p.keys("e")
        p.keys("M-e")
        assert p.wait_exit() == 0
        kill_at = openat_calls_through_the_set_aside(log, "VEH.003")
        os.remove(log)
        p.type_line("clear")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    delete_red_car(p, p.dir, "-o /dev/null -e trace=openat -e inject=openat:signal=KILL:when=%d" % kill_at)
    assert p.wait_exit() == 137
    p.type_line("clear")
    assert p.file("VEH.003") is None
    assert b"Oil change" in p.file("reminders.csv"), p.file("reminders.csv")
    assert p.file("services.csv") is None or b"deleted" not in p.file("services.csv")
    assert b",3,Red car,deleted," not in p.file("history.csv"), p.file("history.csv")
    verified = subprocess.run([p.binary, "-d", p.dir, "--verify"], capture_output=True, timeout=10)
    assert verified.returncode == 0 and b"warning: VEH.003: deleted, but a kill cut the deletion short" in \
        verified.stdout, verified

    p.env = {"PXM_TODAY": "2026-03-07", "TZ": "UTC0"}
    p.start()
    past_splash(p)
    p.wait_for("The deletion of VEH.003 was cut short before its history line")
    p.keys("Enter")
    p.wait_for("Slot 3 holds no vehicle: its 2 reminders deleted (services.csv records")
    p.keys("Enter")
    p.wait_for("Current Vehicle: Blue van")
    leave(p)
    reminders = p.file("reminders.csv").decode("utf-8")
    assert "Oil change" not in reminders and "Tyres" not in reminders and "Insurance" in reminders, reminders
    services = p.file("services.csv").decode("utf-8")
    assert ",1,3,Red car,Oil change,deleted," in services and ",2,3,Red car,Tyres,deleted," in services, services
    history = p.file("history.csv").decode("utf-8").splitlines()
    assert ",3,Red car,deleted,,,,,,,,10,20,30,40,50,1000,90," in history[-1], history
    assert p.file(".VEH.003.deleting") is None
    verified = subprocess.run([p.binary, "-d", p.dir, "--verify"], capture_output=True, timeout=10)
    assert verified.returncode == 0 and b"warning" not in verified.stdout, verified
    p.put_file("VEH.003", b'"Green van",0,0,0,0,0,500,0\r\n')
    listed = subprocess.run([p.binary, "-d", p.dir, "--due", "--all"], env={"PXM_TODAY": "2026-03-07"},
                            capture_output=True, timeout=10)
    assert listed.stdout.decode("utf-8") == "3: Insurance (Blue van) ok: on 1 June, in 86 days\n", listed


JOURNEYS = {f.__name__: f for f in (falls_due_then_done_on_25_rows, falls_due_then_done_on_24_rows,
                                    killed_between_delete_and_reminders)}

if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
