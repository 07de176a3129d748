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
    """Shrunk below 80 x 25 the pane shows the enlarge notice, wrapped at
    words to its width, or only the size where even that does not fit;
    back at 80 x 25 the program's screen returns."""
    start_at_menu(p)
    for (width, height), lines in (((20, 5), ["Please enlarge the", "terminal to 80 x 25"]),
                                   ((12, 8), ["Please", "enlarge the", "terminal to", "80 x 25"]),
                                   ((9, 3), ["80 x 25"])):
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


JOURNEYS = {
    "small_terminal": small_terminal,
    "leave_linux": leave_without_alternate_screen("linux"),
    "leave_vt100": leave_without_alternate_screen("vt100"),
    "no_color": monochrome("xterm-256color", "1"),
    "mono_vt100": monochrome("vt100", None),
    "mono_xterm_mono": monochrome("xterm-mono", None),
    "colour_control": colour_control,
}

if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
