"""Searching the manual in the viewer, and F1 from the forms, in tmux.

    python3 search_and_help.py BUILD/pxm NAME
"""
import os
import re
import sys

from tmux_pane import ROOT, run_journey

BLUE_VAN = b'"Blue van",1234,56,789,4500,1200,35200,5700\r\n'
PLAIN_BORDER = "\u2514" + "\u2500" * 78 + "\u2518"
TEXT_ROW, TEXT_COL, TEXT_ROWS = 4, 2, 18
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def with_blue_van(p):
    p.put_file("VEH.001", BLUE_VAN)
    p.start()
    p.wait_for("Press Any Key")
    p.keys("a")
    p.wait_for("Current Vehicle: Blue van")


def shipped_matches(word):
    """Where a word in small letters stands in the shipped manual, any case, as (line, column)."""
    with open(os.path.join(ROOT, "instruct.doc"), "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    return [(n, m.start()) for n, line in enumerate(lines) for m in re.finditer(re.escape(word), line.lower())]


def styles(screen):
    """The pane captured with -e as rows of (character, its SGR codes since the last reset)."""
    rows = []
    for line in screen.split("\n"):
        row, codes, i = [], (), 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                new = tuple(int(c) if c else 0 for c in m.group(1).split(";"))
                codes = () if new in ((0,), ()) else codes + new
                i = m.end()
                continue
            row.append((line[i], codes))
            i += 1
        rows.append(row)
    return rows


def bottom_border(p):
    return p.rows()[24]


def wait_footer(p, text):
    p.wait_for("\u2500 " + text + " \u2500")
    return bottom_border(p)


def viewer_search(p):
    """/ finds the first match from the caret, marked and counted on the
    bottom border; n and N step and wrap; a search without a match says so;
    Esc in the Search box changes nothing; closed and reopened, the viewer
    shows its plain border again."""
    found = shipped_matches("odometer")
    assert len(found) > 2, found
    with_blue_van(p)
    p.keys("M-i")
    p.wait_for("Information")
    assert bottom_border(p) == PLAIN_BORDER, bottom_border(p)
    p.keys("/")
    p.wait_for(" Search ")
    p.wait_for("Find:")
    p.text("odometer")
    p.keys("Enter")
    wait_footer(p, "match 1 of %d" % len(found))
    line, col = found[0]
    top = max(0, line - TEXT_ROWS + 1)
    row = TEXT_ROW + line - top
    assert p.cursor() == (row, TEXT_COL + col), (p.cursor(), found[0])
    cells = styles(p.screen(colours=True))[row]
    match = [cells[TEXT_COL + col + k] for k in range(8)]
    assert "".join(ch for ch, _ in match).lower() == "odometer", match
    assert len({codes for _, codes in match}) == 1, "the match drawn in more than one way: %r" % match
    assert match[0][1] != cells[TEXT_COL + col - 1][1], "the match looks like the text beside it: %r" % cells
    p.keys("n")
    wait_footer(p, "match 2 of %d" % len(found))
    p.keys("N")
    wait_footer(p, "match 1 of %d" % len(found))
    p.keys("N")
    wait_footer(p, "match %d of %d   Search wrapped to the bottom" % (len(found), len(found)))
    p.keys("n")
    wait_footer(p, "match 1 of %d   Search wrapped to the top" % len(found))
    p.keys("/")
    p.wait_for("Find:")
    p.text("zzqqx")
    p.keys("Enter")
    wait_footer(p, "Not found: zzqqx")
    p.keys("C-f")
    p.wait_for("Find:")
    p.text("fuel")
    p.keys("Escape")
    p.wait_gone("Find:")
    wait_footer(p, "Not found: zzqqx")
    assert "Information" in p.rows()[1], "the caption stays: %r" % p.rows()[1]
    p.keys("Escape")
    p.wait_for("Current Vehicle: Blue van")
    p.keys("M-i")
    p.wait_for("Information")
    assert bottom_border(p) == PLAIN_BORDER, bottom_border(p)
    p.keys("n")
    assert bottom_border(p) == PLAIN_BORDER, "n after the viewer closed: %r" % bottom_border(p)
    p.keys("Escape")
    p.keys("M-e")
    assert p.wait_exit() == 0


def viewer_search_keeps_typed_keys(p):
    """On a manual of 30 MB, keys typed while the search runs are taken
    after it: Enter and two n at once reach the third match, on the last
    lines, scrolled into view at the far right."""
    lines = [b"%d. the vehicle mileage expense fuel record business personal total year" % n
             for n in range(1, 420000)]
    lines += [b"zanzibar here", b"again zanzibar", b" " * 100 + b"zanzibar"]
    p.put_file("instruct.doc", b"\r\n".join(lines) + b"\r\n")
    p.put_file("VEH.001", BLUE_VAN)
    p.start(manual=False)
    p.wait_for("Press Any Key")
    p.keys("a")
    p.wait_for("Current Vehicle: Blue van")
    p.keys("M-i")
    p.wait_for("Information")
    p.keys("/")
    p.wait_for("Find:")
    p.text("zanzibar\rnn")
    wait_footer(p, "match 3 of 3")
    # The view's left column moved so that the match's end is the last one shown.
    left = 100 + len("zanzibar") - 75 + 1
    assert p.cursor() == (TEXT_ROW + TEXT_ROWS - 1, TEXT_COL + 100 - left), p.cursor()
    assert p.rows()[TEXT_ROW + TEXT_ROWS - 1][TEXT_COL:TEXT_COL + 75].rstrip().endswith("zanzibar"), p.screen()
    p.keys("Escape")
    p.keys("M-e")
    assert p.wait_exit() == 0


def first_text_line(p, text):
    p.wait_for(text)
    assert p.rows()[TEXT_ROW][TEXT_COL:].startswith(text), "not at the top: %r" % p.rows()[TEXT_ROW]


def help_from_forms(p):
    """F1 opens the manual at the section on the form it is pressed on; Exit
    or Esc return to that form, which has the keyboard again."""
    with_blue_van(p)
    p.keys("F1")
    first_text_line(p, "4.  THE MAIN MENU")
    p.keys("M-f", "x")
    p.wait_for("Current Vehicle: Blue van")
    p.keys("1")
    p.wait_for("Current Fuel Total:")
    p.keys("F1")
    first_text_line(p, "6.  ENTERING EXPENSES")
    p.keys("F1")
    first_text_line(p, "11.  THIS MANUAL VIEWER")
    p.keys("Escape")
    p.wait_gone("Information")
    p.text("25")
    p.keys("Enter")
    p.wait_for("$1,259.00")
    p.keys("M-c")
    p.wait_for("CE")
    p.keys("F1")
    first_text_line(p, "10.  THE CALCULATOR")
    p.keys("M-f", "x")
    p.wait_gone("Information")
    p.wait_for("CE")
    p.text("5+3=")
    p.wait_for("8\u2551")
    p.keys("C-F4")
    p.wait_gone("CE")
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Escape")
    p.wait_for("Current Vehicle: Blue van")
    p.keys("M-e")
    assert p.wait_exit() == 0


def help_in_boxes(p):
    """F1 does nothing while a message box or an input box is up; without
    the heading in the manual, F1 opens it at its top."""
    p.put_file("instruct.doc", b"My own notes\r\n\r\nnothing about menus\r\n")
    p.start(manual=False)
    p.wait_for("Press Any Key")
    p.keys("a")
    p.wait_for("NOTE! No data in file")
    p.keys("F1")
    p.wait_for("NOTE! No data in file")
    p.keys("Enter")
    p.wait_for("Current Vehicle: None")
    p.keys("5")
    p.wait_for("1. VEH.001: Empty")
    p.keys("a")
    p.wait_for("Enter Vehicle Name")
    p.keys("F1")
    p.text("Van")
    p.wait_for("Van")
    assert "Information" not in p.screen()
    p.keys("Escape")
    p.wait_for("Enter Vehicle Name")  # a name is needed: asked again
    p.text("Van")
    p.keys("Enter")
    for _ in range(6):
        p.keys("Enter")
    p.wait_for("Save This Vehicle Data?")
    p.keys("Escape")
    p.wait_gone("Save This Vehicle Data?")
    p.keys("e")
    p.wait_for("Current Vehicle: None")
    p.keys("F1")
    first_text_line(p, "My own notes")
    p.keys("Escape")
    p.wait_for("Current Vehicle: None")
    p.keys("M-e")
    assert p.wait_exit() == 0


JOURNEYS = {f.__name__: f for f in (viewer_search, viewer_search_keeps_typed_keys, help_from_forms, help_in_boxes)}

if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
