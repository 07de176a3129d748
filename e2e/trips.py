"""The trip log from the command line beside the real program in tmux.

    python3 trips.py BUILD/pxm NAME
"""
import csv
import hashlib
import io
import os
import subprocess
import sys

from journeys import (BLUE_VAN, clock_at, leave, past_splash, pdf_complete, pdf_info, pdf_queue, pdf_text,
                      printed_job, with_blue_van)
from tmux_pane import quoted, run_journey


def run(p, *args):
    return subprocess.run([p.binary, "-d", p.dir] + list(args), capture_output=True, timeout=10)


def trips_of(p):
    listed = run(p, "--trips")
    assert listed.returncode == 0 and listed.stderr == b"", listed
    return list(csv.DictReader(io.StringIO(listed.stdout.decode("utf-8"), newline="")))


def add_trip_beside_the_screen(p):
    """Refused while the program has the screen, with nothing written; the
    log is read all the same. Recorded once it has ended, and the screen
    then shows the trip's miles."""
    with_blue_van(p)
    trip = ["--add-trip", "--slot=1", "--end=35262", "--kind=business", "--to=Acme Ltd, Leeds",
            "--purpose=quarterly review", "--party=J. Smith"]
    refused = run(p, *trip)
    assert refused.returncode == 1 and refused.stdout == b"", refused
    assert b"is already working with the data files in" in refused.stderr, refused.stderr
    assert not os.path.exists(os.path.join(p.dir, "trips.csv"))
    assert p.file("VEH.001") == BLUE_VAN
    assert trips_of(p) == []
    leave(p)

    added = run(p, *trip)
    assert (added.returncode, added.stdout, added.stderr) == (0, b"1\n", b""), added
    assert p.file("VEH.001") == b'"Blue van",1234,56,789,4562,1200,35262,5762\r\n', p.file("VEH.001")

    # The statistics count the trip; a mileage save beside it shows in the
    # log as miles recorded as totals.
    p.start()
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    p.keys("3")
    shown = p.wait_for("Percent Business:")
    for figure in ("4,562", "5,762", "35,262"):
        assert figure in shown, figure
    p.keys("M-x")
    p.wait_gone("Percent Business:")
    p.keys("2")
    p.wait_for("35,262")
    p.text("35300")
    p.keys("Enter", "Enter", "Enter")
    p.wait_for("Save new Totals?")
    p.keys("Enter")
    p.wait_gone("Save new Totals?")
    leave(p)

    rows = trips_of(p)
    assert [(r["trip"], r["kind"], r["distance"]) for r in rows] == [("1", "business", "62"), ("", "totals", "38")], rows
    assert rows[0]["to"] == "Acme Ltd, Leeds" and rows[0]["party"] == "J. Smith", rows[0]
    verified = run(p, "--verify")
    assert verified.returncode == 0, verified
    assert verified.stdout.endswith(b"trips: 1 line, chain intact; every trip agrees with the history\n"), verified.stdout
    log = run(p, "--mileage-log")
    assert log.returncode == 0 and log.stdout.startswith(b"Mileage log of Blue van (slot 1), "), log
    assert b"Miles recorded as totals without trips: business 0, personal 38" in log.stdout, log.stdout


def trips_table_on_a_terminal(p):
    """On a terminal --trips is a table of 80 columns at most; a refusal is
    one line on the terminal, and the shell has the status."""
    p.put_file("VEH.001", BLUE_VAN)
    base = "%s -d %s" % (quoted(p.binary), quoted(p.dir))
    p.type_line("%s --add-trip --slot=1 --end=35230 --kind=commute --to=Office >/dev/null; "
                "%s --add-trip --slot=1 --end=35100 --kind=personal; echo PXM-EXIT=$?" % (base, base))
    p.wait_for("PXM-EXIT=1")
    assert ("pxm: the end 35100 is below the start 35230: a trip has no negative distance" in p.screen()), p.screen()
    p.type_line("clear; %s --trips; echo PXM-EXIT=$?" % base)
    shown = p.wait_for("PXM-EXIT=0")
    assert " trip  date        slot   miles  kind      to               purpose         mark\n" in shown, shown
    assert "    1  " in shown and "     1      30  commute   Office" in shown, shown
    assert all(len(line) <= 80 for line in shown.split("\n"))


TRIPS_HEADER = ("trip,recorded,slot,vehicle,date,start_odometer,end_odometer,distance,unlogged_miles,kind,from,to,"
                "purpose,party,driver,note,corrects,reason,chain\r\n")


def interrupted_trip_booked_at_start(p):
    """A trip line whose booking a kill cut off (the vehicle file and the
    history still as before it) is booked when the program next starts."""
    line = "1,2026-03-07T12:00:00+00:00,1,Blue van,2026-03-07,35200,35262,62,0,business,,Acme,review,,,,,"
    chain = hashlib.sha256(("\r\n" + line + "\r\n").encode()).hexdigest()
    p.put_file("trips.csv", (TRIPS_HEADER + line + "," + chain + "\r\n").encode())
    p.put_file("VEH.001", BLUE_VAN)
    p.start()
    past_splash(p)
    # Told in a box before the main menu, and on standard error.
    p.wait_for("Trip line 1 (2026-03-07T12:00:00+00:00), cut short by an interruption,")
    p.keys("Enter")
    p.wait_for("Current Vehicle: Blue van")
    leave(p)
    said = p.screen().replace("\n", "")
    assert "trip line 1 (2026-03-07T12:00:00+00:00), cut short by an interruption, is booked now into VEH.001 " \
           "and history.csv" in said, said
    assert p.file("VEH.001") == b'"Blue van",1234,56,789,4562,1200,35262,5762\r\n', p.file("VEH.001")
    verified = run(p, "--verify")
    assert verified.returncode == 0, verified
    assert verified.stdout.endswith(b"trips: 1 line, chain intact; every trip agrees with the history\n"), verified


def at_the_trips_window(p, day):
    """The program started on `day` at 18:00 (the clock pinned), its Trips window open."""
    clock_at(p, day + " 18:00:00")
    p.start()
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    p.keys("M-t")
    p.wait_for("Current Vehicle: Blue van    Odometer:")


def saved(p, questions=1):
    """Alt+S, each question answered OK; the trip then stands in the list."""
    p.keys("M-s")
    for _ in range(questions):
        p.wait_for("OK        Cancel")
        p.keys("Enter")
    p.wait_for(" saved ")


def tabs(n):
    return ("keys",) + ("Tab",) * n


# The week, a day's keys each in the Trips window (the focus starts in the
# end odometer's box; the destination's box is 5 Tabs on), its kind and the
# questions its save asks.
WEEK = (
    ("2026-03-02", [("text", "35262"), tabs(5), ("text", "Acme Ltd, Leeds"), tabs(1), ("text", "quarterly review"),
                    tabs(1), ("text", "J. Smith")], "M-b", 1),
    ("2026-03-03", [("text", "35292"), tabs(5), ("text", "Office")], "M-m", 1),
    # The destination offered again: its purpose, party and usual distance taken with Alt+U.
    ("2026-03-04", [tabs(5), ("text", "acme"), ("keys", "M-u")], "M-b", 1),
    # A start above the odometer (35354): 46 miles not logged.
    ("2026-03-05", [("keys", "BTab") + ("BSpace",) * 5, ("text", "35400"), tabs(1), ("text", "35420"), tabs(5),
                    ("text", "Garden centre")], "M-p", 1),
    # A vague purpose, saved all the same.
    ("2026-03-06", [("text", "35490"), tabs(5), ("text", "Bolton depot"), tabs(1), ("text", "work")], "M-b", 2),
)


def week_typed_on_the_screen_and_printed(p):
    """A week of trips typed in the Trips window, each on its day; on the
    Saturday Friday's purpose is corrected and the year's log printed on
    the PDF queue, where pdftotext reads the same lines as --mileage-log
    prints; the files agree with each other."""
    capture, before = pdf_queue(p)
    # On a terminal of 24 rows, the size most open at: the window stands below the banner.
    p._tmux("resize-window", "-t", "e2e", "-x", "80", "-y", "24")
    p.put_file("VEH.001", BLUE_VAN)
    for day, steps, kind, questions in WEEK:
        at_the_trips_window(p, day)
        for step in steps:
            if step[0] == "text":
                p.text(step[1])
            else:
                p.keys(*step[1:])
        p.keys(kind)
        saved(p, questions)
        p.keys("Escape")
        p.wait_for(">>> Main Menu <<<")
        leave(p)
    trips = trips_of(p)
    assert [(r["trip"], r["date"], r["distance"], r["kind"]) for r in trips] == [
        ("1", "2026-03-02", "62", "business"), ("2", "2026-03-03", "30", "commute"),
        ("3", "2026-03-04", "62", "business"), ("4", "2026-03-05", "20", "personal"),
        ("5", "2026-03-06", "70", "business")], trips
    assert trips[2]["purpose"] == "quarterly review" and trips[2]["party"] == "J. Smith", trips[2]
    assert trips[3]["unlogged_miles"] == "46", trips[3]
    assert p.file("VEH.001") == b'"Blue van",1234,56,789,4694,1296,35490,5990\r\n', p.file("VEH.001")

    # Saturday: Friday's trip corrected from the list, then the log printed.
    at_the_trips_window(p, "2026-03-07")
    shown = p.wait_for("    5 2026-03-06     70 business      Bolton depot: work")
    assert "    4 2026-03-05     20 personal G    Garden centre" in shown, shown
    rows = p.rows()
    assert "Copyright" in rows[0] and "Trips" in rows[1] and rows[23].startswith("\u2514"), rows
    p.keys("M-r")
    p.wait_for("Correcting trip 5")
    p.keys(*["Tab"] * 8, "End", *["BSpace"] * 4)
    p.text("stock count")
    p.keys("M-s")
    p.wait_for("Why is trip 5 corrected?")
    p.text("the purpose said nothing")
    p.keys("Enter")
    p.wait_for("Save this correction of trip 5?")
    p.keys("Enter")
    p.wait_for("Trip 5 corrected (line 6)")
    p.wait_for("    5 2026-03-06     70 business C    Bolton depot: work")
    p.keys("M-f", "p")
    job = printed_job(capture, before, complete=pdf_complete)
    info = pdf_info(job)
    assert info.get("Pages") == "1" and info.get("Title") == "pxm mileage log: Blue van", info
    p.keys("Escape")
    p.wait_for(">>> Main Menu <<<")
    leave(p)

    printed, blanks = pdf_text(job)
    log = subprocess.run([p.binary, "-d", p.dir, "--mileage-log"], capture_output=True, timeout=10,
                         env=dict(os.environ, **p.env))
    assert log.returncode == 0, log

    def words(text, blanked=""):
        lines = ("".join(" " if c in blanked else c for c in line) for line in text.split("\n"))
        return [" ".join(line.split()) for line in lines if line.strip()]
    assert words(printed) == words(log.stdout.decode("utf-8"), blanks), (printed, log.stdout)
    for line in ("Mileage log of Blue van (slot 1), 2026",
                 "Miles from trips: business 194, commute 30, personal 66",
                 "purpose 'work' to 'stock count'; reason: the purpose said nothing"):
        assert line in " ".join(words(log.stdout.decode("utf-8"))), (line, log.stdout)
    verified = run(p, "--verify")
    assert verified.returncode == 0, verified
    assert verified.stdout.endswith(b"trips: 6 lines, chain intact; every trip agrees with the history\n"), verified


JOURNEYS = {f.__name__: f for f in (add_trip_beside_the_screen, trips_table_on_a_terminal,
                                    interrupted_trip_booked_at_start, week_typed_on_the_screen_and_printed)}

if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
