"""Terminals of other kinds: no alternate screen, no colour.

    python3 terminals.py BUILD/pxm NAME
"""
import re
import subprocess
import sys
import time

from tmux_pane import Pane, Skip, run_journey

BLUE_VAN = b'"Blue van",1234,56,789,4500,1200,35200,5700\r\n'
SGR = re.compile(r"\x1b\[([0-9;]*)m")
COLOUR_CODES = set(range(30, 38)) | set(range(40, 48)) | set(range(90, 98)) | set(range(100, 108)) | {38, 48}


def has_terminfo(term):
    return subprocess.run(["infocmp", term], capture_output=True).returncode == 0


def cells(screen):
    """The pane captured with -e as rows of (character, attributes); and whether any colour was set."""
    rows, coloured = [], False
    for line in screen.split("\n"):
        row, attrs, i = [], set(), 0
        while i < len(line):
            m = SGR.match(line, i)
            if not m:
                row.append((line[i], frozenset(attrs)))
                i += 1
                continue
            codes = [int(c) if c else 0 for c in m.group(1).split(";")]
            k = 0
            while k < len(codes):
                code = codes[k]
                if code == 0:
                    attrs.clear()
                elif code in (1, 4, 7):
                    attrs.add({1: "bold", 4: "underline", 7: "reverse"}[code])
                elif code in (22, 24, 27):
                    attrs.discard({22: "bold", 24: "underline", 27: "reverse"}[code])
                elif code in COLOUR_CODES:
                    coloured = True
                    if code in (38, 48):
                        k += 2 if k + 1 < len(codes) and codes[k + 1] == 5 else 4
                k += 1
            i = m.end()
        rows.append(row)
    return rows, coloured


def text_at(rows, needle):
    """The (row, column) where `needle` starts."""
    for r, row in enumerate(rows):
        c = "".join(ch for ch, _ in row).find(needle)
        if c >= 0:
            return r, c
    raise AssertionError("%r is not on the screen" % needle)


def attrs_of(rows, needle, offset=0):
    r, c = text_at(rows, needle)
    return rows[r][c + offset][1]


def start_at_menu(p):
    p.put_file("VEH.001", BLUE_VAN)
    p.start()
    p.wait_for("Press Any Key")
    p.keys("a")
    p.wait_for("Current Vehicle: Blue van")


def leave_without_alternate_screen(term):
    def journey(p):
        if not has_terminfo(term):
            raise Skip("no terminfo entry for " + term)
        p.env["TERM"] = term
        start_at_menu(p)
        p.keys("M-e")
        assert p.wait_exit() == 0
        p.wait_for("PXM-EXIT=0\n$")  # the shell's prompt after the status line
        rows = p.rows()
        # Cleared, the cursor at the top: the shell's next lines come first.
        assert rows[0] == "PXM-EXIT=0", "row 0 after exit: %r" % rows[0]
        assert rows[1].strip() == "$", "row 1 after exit: %r" % rows[1]
        left = [r for r, line in enumerate(rows[2:], 2) if line.strip()]
        assert not left, "the program's picture is still on rows %s:\n%s" % (left, p.screen())
        rows, _ = cells(p.screen(colours=True))
        assert all(not attrs for row in rows for _, attrs in row), "attributes left on the cleared screen"
        p.assert_restored()
    return journey


def monochrome(term, no_color):
    def journey(p):
        if not has_terminfo(term):
            raise Skip("no terminfo entry for " + term)
        p.env["TERM"] = term
        if no_color:
            p.env["NO_COLOR"] = no_color
        start_at_menu(p)
        rows, coloured = cells(p.screen(colours=True))
        assert not coloured, "colours on a monochrome screen:\n%r" % p.screen(colours=True)
        # The menu bar's titles: the access letter marked, its neighbours not.
        for title in ("Info", "About", "Exit"):
            assert "underline" in attrs_of(rows, title), "%s: its letter is not underlined" % title
            assert "underline" not in attrs_of(rows, title, 1), "%s: more than its letter underlined" % title
        # Buttons: the focused one stands out from the other, both letters marked.
        p.keys("3")
        p.wait_for("Percent Business:")
        rows, coloured = cells(p.screen(colours=True))
        assert not coloured
        focused, other = attrs_of(rows, "Show Expenses", 1), attrs_of(rows, "Exit", 2)
        assert focused != other, "the focused button looks like the other one: %s" % sorted(focused)
        assert "underline" in attrs_of(rows, "Show Expenses", 5), "Show &Expenses: E not underlined"
        assert "underline" in attrs_of(rows, "Exit", 1), "E&xit: x not underlined"
        p.keys("Tab")
        p.wait_for("Percent Business:")
        rows, _ = cells(p.screen(colours=True))
        assert attrs_of(rows, "Exit", 2) == focused, "Tab did not move the focus mark to Exit"
        p.keys("M-x")
        p.wait_gone("Percent Business:")
        p.keys("M-e")
        assert p.wait_exit() == 0
    return journey


def colour_control(p):
    """Without NO_COLOR the same terminal is drawn in colour, so the checks above can tell."""
    p.env["TERM"] = "xterm-256color"
    start_at_menu(p)
    rows, coloured = cells(p.screen(colours=True))
    assert coloured, "no colours on xterm-256color"
    assert "underline" not in attrs_of(rows, "Info")
    p.keys("M-e")
    assert p.wait_exit() == 0


def small_terminal(p):
    """Shrunk below 80 x 24 the pane shows the enlarge notice and the key
    that leaves it, wrapped at words to its width, or only the size and the
    key where that does not fit; back at 80 x 25 the program's screen returns."""
    start_at_menu(p)
    for (width, height), lines in (((20, 5), ["Please enlarge the", "terminal to 80 x 24", "Ctrl+C quits without",
                                              "saving"]),
                                   ((12, 8), ["Please", "enlarge the", "terminal to", "80 x 24", "Ctrl+C quits",
                                              "without", "saving"]),
                                   ((9, 3), ["80 x 24", "Ctrl+C", "quits"]),
                                   ((79, 24), ["Please enlarge the terminal to 80 x 24",
                                               "Ctrl+C quits without saving"])):
        p._tmux("resize-window", "-t", "e2e", "-x", str(width), "-y", str(height))
        deadline = time.time() + 5
        while [row.strip() for row in p.rows() if row.strip()] != lines and time.time() < deadline:
            time.sleep(0.05)
        shown = [row.strip() for row in p.rows() if row.strip()]
        assert shown == lines, "%d x %d shows %r, not %r" % (width, height, shown, lines)
    p._tmux("resize-window", "-t", "e2e", "-x", "80", "-y", "25")
    p.wait_for("Current Vehicle: Blue van")
    p.keys("M-e")
    assert p.wait_exit() == 0


def resize(p, width, height):
    p._tmux("resize-window", "-t", "e2e", "-x", str(width), "-y", str(height))


def settled_rows(p, height):
    """The pane's rows once it shows `height` of them and has stopped changing."""
    deadline = time.time() + 5
    last = None
    while time.time() < deadline:
        rows = p.rows()[:height]
        if len(p.rows()) >= height and rows == last:
            return rows
        last = rows
        time.sleep(0.1)
    raise AssertionError("the pane did not settle at %d rows:\n%s" % (height, p.screen()))


def default_size(p):
    """Most terminals open at 80 x 24, and pxm runs there: everything as at
    80 x 25 but the manual viewer, one text row shorter, which follows the
    terminal between 24 and 25 rows. Below 24 rows the notice names Ctrl+C,
    which ends pxm as an interrupt does, with nothing unsaved written."""
    p.put_file("VEH.001", BLUE_VAN)
    resize(p, 80, 24)
    p.start()
    p.wait_for("Press Any Key")
    splash = settled_rows(p, 24)
    assert splash[22] == "  Press Any Key. . .", splash[22]
    assert splash[23].strip() == "", splash[23]
    p.keys("a")
    p.wait_for("Current Vehicle: Blue van")
    menu24 = settled_rows(p, 24)
    resize(p, 80, 25)
    menu25 = settled_rows(p, 25)
    assert menu24 == menu25[:24], "the main menu differs at 24 rows"

    with open(p.dir + "/instruct.doc", "rb") as f:
        manual = f.read().decode("ascii").split("\r\n")
    p.keys("M-i")
    p.wait_for("Information")
    viewer25 = settled_rows(p, 25)
    resize(p, 80, 24)
    p.wait_for("Information")
    viewer24 = settled_rows(p, 24)
    # The text box's last text row, its horizontal bar, its border and the
    # form's border move up one row; nothing else changes.
    assert viewer24[:20] == viewer25[:20], "\n".join(viewer24)
    assert viewer24[20][:77] == viewer25[20][:77]
    assert viewer24[21:24] == viewer25[22:25], "\n".join(viewer24)
    assert [row[2:77].rstrip() for row in viewer24[4:21]] == manual[:17]
    p.keys("PageDown")
    shown = settled_rows(p, 24)
    assert shown[4][2:77].rstrip() == manual[17], "PgDn moves 17 lines: %r" % shown[4]
    resize(p, 80, 25)
    p.wait_for("Information")
    shown = settled_rows(p, 25)
    assert [row[2:77].rstrip() for row in shown[4:22]] == manual[17:35], "18 rows from the same line at 25"
    resize(p, 80, 24)
    p.wait_for("Information")
    p.keys("Escape")
    p.wait_gone("Information")
    assert settled_rows(p, 24) == menu24

    # An amount typed, never saved, then a terminal too small.
    p.keys("1")
    p.wait_for("Current Fuel Total:")
    p.text("25")
    p.keys("Enter")
    p.wait_for("$1,259.00")
    # The calculator, down to the 25th row on 25 rows, lifted one row on 24.
    p.keys("M-c")
    p.wait_for("Calculator")
    calculator24 = [row[47:77] for row in settled_rows(p, 24)]
    resize(p, 80, 25)
    p.wait_for("Calculator")
    calculator25 = [row[47:77] for row in settled_rows(p, 25)]
    assert calculator24[7:24] == calculator25[8:25], "\n".join(calculator24)
    resize(p, 80, 24)
    resize(p, 80, 23)
    p.wait_for("Ctrl+C")
    notice = [row.strip() for row in settled_rows(p, 23) if row.strip()]
    assert notice == ["Please enlarge the terminal to 80 x 24", "Ctrl+C quits without saving"], notice
    p.keys("q", "Escape", "M-e")
    assert "Ctrl+C" in p.screen(), "other keys do nothing behind the notice"
    p.keys("C-c")
    assert p.wait_exit() == 130
    p.assert_restored()
    assert p.file("VEH.001") == BLUE_VAN
    # The start adopted the vehicle, found without a history line; nothing else was written.
    history = p.file("history.csv").split(b"\r\n")
    assert len(history) == 3 and b",1,Blue van,adopted," in history[1] and history[2] == b"", history


JOURNEYS = {
    "small_terminal": small_terminal,
    "default_size": default_size,
    "leave_linux": leave_without_alternate_screen("linux"),
    "leave_vt100": leave_without_alternate_screen("vt100"),
    "no_color": monochrome("xterm-256color", "1"),
    "mono_vt100": monochrome("vt100", None),
    "mono_xterm_mono": monochrome("xterm-mono", None),
    "colour_control": colour_control,
}

if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
