"""Journeys through the real pxm in tmux, each from a clean start.

    python3 journeys.py BUILD/pxm NAME
"""
import csv
import io
import os
import re
import struct
import subprocess
import sys
import time
import zlib

from tmux_pane import Skip, quoted, run_journey

BLUE_VAN = b'"Blue van",1234,56,789,4500,1200,35200,5700\r\n'
# The same figures under a name with an e acute, stored as code page 437 0x82.
CAFE_VAN = b'"Caf\x82 van",1234,56,789,4500,1200,35200,5700\r\n'


def latest_chain(directory):
    """The chain value of the last line of history.csv in `directory`."""
    with open(os.path.join(directory, "history.csv"), "rb") as f:
        return f.read().rstrip(b"\r\n").rsplit(b",", 1)[1].decode("ascii")


def cafe_van_summary(date, chain):
    """The 47 lines printed for CAFE_VAN on `date` (MM-DD-YYYY), as CUPS gets them: UTF-8, CR LF;
    line 13 holds the history's latest chain value `chain`."""
    rule = " " * 14 + "_" * 59
    lines = [""] * 6 + [" " * 35 + "Caf\u00e9 van"] + [""] * 3 + [" " * 23 + "Date:" + date]
    lines += ["", " " * 23 + "History chain: " + chain[:16], ""]
    lines += [" " * 23 + "EXPENSE RECORD", rule, ""]
    lines += [" " * 23 + label + money for label, money in (("Current Fuel total  = ", "  $1234.00"),
                                                             ("Current Maint.total = ", "    $56.00"),
                                                             ("Current Misc. total = ", "   $789.00"))]
    lines += ["", "", " " * 23 + "Expense total =         $2079.00"] + [""] * 9
    lines += [" " * 23 + "MILEAGE RECORD", rule, "", " " * 23 + "Current Vehicle Mileage =  35200 ", "", ""]
    lines += [" " * 14 + "Mileage Totals: ", ""]
    lines += [" " * 23 + "To Date Business Miles   =           4500 ", ""]
    lines += [" " * 23 + "To Date Personal Miles   =           1200 ", ""]
    lines += [" " * 23 + "Total mileage recorded this year  =  5700 ", ""]
    lines += [" " * 23 + "Percent Business of year Total =     79%"]
    assert len(lines) == 47
    return "".join(line + "\r\n" for line in lines).encode("utf-8")


def past_splash(p):
    p.wait_for("Press Any Key")
    p.keys("a")


def with_blue_van(p):
    p.put_file("VEH.001", BLUE_VAN)
    p.start()
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")


def leave(p):
    """Exit from the main menu's menu bar, then the shell is back."""
    p.keys("M-e")
    assert p.wait_exit() == 0
    p.assert_restored()


def first_run(p):
    p.start()
    past_splash(p)
    p.wait_for("NOTE! No data in file, VEH.001 either LOAD")
    p.wait_for("another file or ADD to that one...")
    p.keys("Enter")
    p.wait_for("Current Vehicle: None")
    assert p.file("VEH.001") is None
    for key in "123":
        p.keys(key)
        # The box wraps the message at a blank: "...to that" / "one."
        p.wait_for("No data in 'VEH.001' file, load another file or ADD a vehicle to that")
        p.keys("Enter")
        p.wait_gone("No data in 'VEH.001'")
    leave(p)


def splash_any_key(p):
    for key in ("F5", "Up", "x"):
        p.put_file("VEH.001", BLUE_VAN)
        p.start()
        p.wait_for("S O F T W A R E")
        p.wait_for("Korvandelmistry  v1.1")
        p.keys(key)
        p.wait_for("Current Vehicle: Blue van")
        leave(p)


def add_in_empty_slot_1(p, answers):
    """From the start-up box of an empty directory, through the file
    manager's Add: `answers` are the name, the three expenses, the business
    and personal miles and the odometer, in the order they are asked for."""
    p.wait_for("NOTE!")
    p.keys("Enter")
    p.keys("5")
    p.wait_for("1. VEH.001: Empty")
    p.keys("a")
    prompts = ("Enter Vehicle Name", "fuel expense", "Maintenance expense", "Misc. (insurance",
               "business mileage", "personal mileage", "Total Current Mileage")
    for prompt, answer in zip(prompts, answers):
        p.wait_for(prompt)
        p.text(answer)
        p.keys("Enter")
        p.wait_gone(prompt)
    p.wait_for("Save This Vehicle Data?")
    p.keys("Enter")


def add_vehicle(p):
    p.start()
    past_splash(p)
    add_in_empty_slot_1(p, ("Blue van", "1234.56", "56", "789", "4500", "1200", "35200"))
    p.wait_for("1. VEH.001: Blue van")
    p.wait_for("Current Vehicle : Blue van")
    assert p.file("VEH.001") == b'"Blue van",1234.56,56,789,4500,1200,35200,5700\r\n', p.file("VEH.001")
    p.keys("e")
    p.wait_for("Current Vehicle: Blue van")
    leave(p)


def save_an_expense(p, total="$1,259.00"):
    """From the main menu with the Blue van: 25 more for fuel, making
    `total`, saved."""
    p.keys("1")
    p.wait_for("Current Fuel Total:")
    p.text("25")
    p.keys("Enter")
    p.wait_for(total)
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Enter")


def save_without_history(p, failure):
    """save_an_expense, whose history line cannot be written for `failure`:
    the message says so, and OK closes it."""
    save_an_expense(p)
    p.wait_for("The history could not be written: %s (history.csv)." % failure)
    p.keys("Enter")
    p.wait_gone("The history could not be written")


def expenses(p):
    with_blue_van(p)
    save_an_expense(p)
    p.wait_for("Current Vehicle: Blue van")
    assert p.file("VEH.001") == b'"Blue van",1259,56,789,4500,1200,35200,5700\r\n', p.file("VEH.001")
    # A second visit, cancelled: the file stays.
    p.keys("1")
    p.wait_for("Current Fuel Total:")
    p.keys("Enter")
    p.text("10")
    p.keys("Enter")
    p.wait_for("$66.00")
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Escape")
    p.wait_gone("Save new Totals?")
    assert p.file("VEH.001") == b'"Blue van",1259,56,789,4500,1200,35200,5700\r\n'
    leave(p)


def mileage(p):
    with_blue_van(p)
    p.keys("2")
    p.wait_for("Mileage Calculator")
    p.wait_for("35,200")
    p.text("35450")
    p.keys("Enter")
    p.text("100")
    p.keys("Enter")
    p.wait_for("Accumulated:")
    p.keys("Enter")  # empty: on to Exit
    p.keys("Enter")
    p.wait_for("Save new Totals?")
    p.keys("Enter")
    p.wait_for("Current Vehicle: Blue van")
    assert p.file("VEH.001") == b'"Blue van",1234,56,789,4600,1350,35450,5950\r\n', p.file("VEH.001")
    leave(p)


def mileage_changed_ending(p):
    """An ending mileage changed after its Enter is not saved until Enter
    accepts it again."""
    with_blue_van(p)
    p.keys("2")
    p.wait_for("35,200")
    p.text("35450")
    p.keys("Enter")
    p.text("100")
    p.keys("Enter")
    p.wait_for("Accumulated:")
    r, c = p.find("35450")
    p.click(r, c)
    p.keys("End")
    p.text("00")
    p.wait_for("3545000")
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Enter")
    p.wait_for("Ending Mileage must be more than starting mileage")
    p.keys("Enter")
    p.wait_gone("Ending Mileage must be")
    assert p.file("VEH.001") == BLUE_VAN, p.file("VEH.001")
    p.keys("End", "BSpace", "BSpace")
    p.wait_for("35450 ")
    p.keys("Enter")
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Enter")
    p.wait_for("Current Vehicle: Blue van")
    assert p.file("VEH.001") == b'"Blue van",1234,56,789,4600,1350,35450,5950\r\n', p.file("VEH.001")
    leave(p)


def statistics(p):
    with_blue_van(p)
    p.keys("3")
    p.wait_for("Statistics")
    shown = p.wait_for("Percent Business:")
    for figure in ("4,500", "1,200", "5,700", "35,200", "79%"):
        assert figure in shown, figure
    p.keys("M-x")
    p.wait_gone("Percent Business:")
    leave(p)


def calculator(p):
    with_blue_van(p)
    for form_key, title in (("1", "Current Fuel Total:"), ("2", "Mileage Calculator")):
        p.keys(form_key)
        p.wait_for(title)
        if form_key == "1":
            p.keys("M-c")
        else:
            r, c = p.find("\u2502 Calculator")  # the menu bar's title, by mouse
            p.click(r, c + 2)
        p.wait_for("CE")
        p.keys("Escape")
        p.text("5+3=")
        p.wait_for("8\u2551")  # right-aligned in the readout's double border
        r, c = p.find("\u2502 C \u2502")  # the C button, by mouse
        p.click(r, c + 2)
        p.wait_for(" 0\u2551")
        p.keys("C-F4")
        p.wait_gone("CE")
        if form_key == "1":
            p.keys("M-e")
        else:
            p.keys("Tab", "Tab", "Enter")
        p.wait_for("Save new Totals?")
        p.keys("Escape")
        p.wait_for("Current Vehicle: Blue van")
    leave(p)


def viewer(p):
    with_blue_van(p)
    p.keys("M-i")
    p.wait_for("Information")
    first = p.screen()
    p.keys("PageDown")
    p.wait_for("Information")
    assert p.screen() != first, "PgDn did not scroll"
    p.keys("M-f")
    p.keys("x")
    p.wait_gone("Information")
    p.wait_for("Current Vehicle: Blue van")
    leave(p)


def viewer_wheel_and_esc(p):
    """The wheel in both of xterm's encodings scrolls three lines a notch; Esc
    closes the viewer and the About box."""
    with_blue_van(p)
    p.keys("M-i")
    p.wait_for("Information")
    def top_line_shows(text):
        deadline = time.time() + 5
        while text not in p.rows()[4] and time.time() < deadline:
            time.sleep(0.05)
        assert text in p.rows()[4], "%r is not the top line:\n%s" % (text, p.screen())

    top_line_shows("KORVANDELMISTRY")
    p.text("\x1b[<65;20;10M")  # SGR: a notch down at column 20, row 10
    top_line_shows("User's Manual")  # the manual's fourth line
    p.text("\x1b[M`4*")        # X10: a notch up
    top_line_shows("KORVANDELMISTRY")
    p.keys("Escape")
    p.wait_gone("Information")
    p.wait_for("Current Vehicle: Blue van")
    p.keys("M-a")
    p.wait_for("Press [CTRL] + F4 to close this box...")
    p.keys("Escape")
    p.wait_gone("Press [CTRL] + F4")
    leave(p)


def viewer_without_manual(p):
    p.put_file("VEH.001", BLUE_VAN)
    p.start(manual=False)
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    p.keys("M-i")
    p.wait_for("Cannot find instruct.doc data file!")
    p.keys("Enter")
    p.wait_gone("Cannot find")
    assert p.file("instruct.doc") is None
    leave(p)


def viewer_linux_manual(p):
    """A manual as Linux editors write it: LF line ends, a tab, a UTF-8
    byte-order mark. Its lines split at LF, the tab reaches column 8, the
    mark is not shown."""
    p.put_file("VEH.001", BLUE_VAN)
    p.put_file("instruct.doc", b"\xef\xbb\xbfFirst\tline\nSecond line\ncaf\xc3\xa9\n")
    p.start(manual=False)
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    p.keys("M-i")
    p.wait_for("Information")
    p.wait_for("Second line")
    rows = p.rows()
    assert rows[4][2:15] == "First   line ", "first line: %r" % rows[4]
    assert rows[5][2:14] == "Second line ", "second line: %r" % rows[5]
    assert rows[6][2:7] == "caf\u00e9 ", "third line: %r" % rows[6]
    assert "\u25d9" not in p.screen() and "\u2229" not in p.screen(), p.screen()  # no LF mark, no mark's bytes
    p.keys("Escape")
    p.wait_gone("Information")
    leave(p)


def viewer_huge_manual(p):
    """A sparse manual of a terabyte is refused at once with a message, and
    the program goes on; the file stays as it was."""
    p.put_file("VEH.001", BLUE_VAN)
    path = os.path.join(p.dir, "instruct.doc")
    with open(path, "wb") as f:
        f.write(b"x")
        f.truncate(1 << 40)
    p.start(manual=False)
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    started = time.time()
    p.keys("M-i")
    p.wait_for("Cannot show instruct.doc: it is larger than 1 GB.")
    assert time.time() - started < 3, "the refusal took %.1f s" % (time.time() - started)
    p.keys("Enter")
    p.wait_gone("Cannot show")
    p.wait_for("Current Vehicle: Blue van")
    assert os.path.getsize(path) == 1 << 40
    leave(p)


def about_and_banner(p):
    with_blue_van(p)
    banner = p.rows()[0]
    assert banner.strip(), "no banner on row 0"
    p.keys("M-a")
    p.wait_for("Press [CTRL] + F4 to close this box...")
    p.keys("C-F4")
    p.wait_gone("Press [CTRL] + F4")
    assert p.rows()[0] == banner
    leave(p)


def test_queue_capture(variable="PXM_TEST_CAPTURE"):
    capture = os.environ.get(variable)
    if not capture:
        raise Skip("no test print server (%s unset)" % variable)
    return capture, os.path.getsize(capture) if os.path.exists(capture) else 0


def pdf_queue(p):
    """Sends the program's jobs to the test server's PDF queue; its capture file and size so far."""
    queue = os.environ.get("PXM_TEST_PDF_QUEUE")
    if not queue:
        raise Skip("no PDF queue on the test print server (PXM_TEST_PDF_QUEUE unset)")
    p.env["PRINTER"] = queue
    return test_queue_capture("PXM_TEST_PDF_CAPTURE")


def pdf_info(job):
    """pdfinfo's fields of the PDF in a captured job, after the PJL header the queue may put first."""
    start = job.find(b"%PDF-")
    assert start >= 0, "no PDF in the %d bytes captured" % len(job)
    assert start == 0 or job.startswith(b"\x1b%-12345X"), "neither PDF nor PJL first: %r" % job[:40]
    result = subprocess.run(["pdfinfo", "-"], input=job[start:], capture_output=True)
    assert result.returncode == 0, result.stderr.decode(errors="replace")
    return dict(re.findall(r"^([^:\n]+):\s*(.*)$", result.stdout.decode("utf-8", "replace"), re.M))


def truetype_characters(font):
    """The character each glyph of a TrueType font draws, from its cmap (the
    Unicode subtable, format 4)."""
    u16 = lambda at: struct.unpack(">H", font[at:at + 2])[0]
    tables = {font[12 + 16 * i:16 + 16 * i]: struct.unpack(">I", font[20 + 16 * i:24 + 16 * i])[0]
              for i in range(u16(4))}
    cmap = tables[b"cmap"]
    subtables = [struct.unpack(">HHI", font[cmap + 4 + 8 * i:cmap + 12 + 8 * i]) for i in range(u16(cmap + 2))]
    sub = next(cmap + offset for platform, encoding, offset in subtables
               if (platform, encoding) in ((3, 1), (0, 3)) and u16(cmap + offset) == 4)
    segments = u16(sub + 6) // 2
    ends, starts = sub + 14, sub + 16 + 2 * segments
    deltas, ranges = starts + 2 * segments, starts + 4 * segments
    characters = {}
    for s in range(segments):
        first, last = u16(starts + 2 * s), u16(ends + 2 * s)
        delta, offset = u16(deltas + 2 * s), u16(ranges + 2 * s)
        for code in range(first, min(last, 0xFFFE) + 1):
            glyph = code if offset == 0 else u16(ranges + 2 * s + offset + 2 * (code - first))
            if glyph:
                characters.setdefault((glyph + delta) & 0xFFFF, chr(code))
    return characters


def pdf_text(job):
    """pdftotext's reading of the PDF in a captured job, and the characters
    it cannot tell from blanks. texttopdf embeds its TrueType font without a
    ToUnicode map, so pdftotext gives each glyph's number for its
    character: mapped back here through the embedded font's own cmap.
    Glyph numbers that are control codes (9 to 13) or a blank's (32) come
    out as blanks, and so do pdftotext's own blanks of the layout."""
    pdf = job[job.find(b"%PDF-"):]
    characters = {}
    for font in re.finditer(rb"/FontFile2\s+(\d+)\s+0\s+R", pdf):
        obj = re.search(rb"(?<!\d)" + font.group(1) + rb"\s+0\s+obj(.*?)stream\r?\n", pdf, re.S)
        data = pdf[obj.end():pdf.index(b"endstream", obj.end())]
        if b"/FlateDecode" in obj.group(1):
            data = zlib.decompressobj().decompress(data)
        characters.update(truetype_characters(data))
    result = subprocess.run(["pdftotext", "-layout", "-", "-"], input=pdf, capture_output=True)
    assert result.returncode == 0, result.stderr.decode(errors="replace")
    text = result.stdout.decode("utf-8")
    if characters:
        text = "".join(c if c in " \n\f" else characters.get(ord(c), c) for c in text)
    blanks = {characters[g] for g in (9, 10, 11, 12, 13, 32) if g in characters}
    return text, blanks


def printed_job(capture, before, timeout=10.0, complete=lambda job: True):
    """The bytes the test queue received after `before`, once they stop growing and look `complete`."""
    deadline = time.time() + timeout
    size = before
    while time.time() < deadline:
        now = os.path.getsize(capture) if os.path.exists(capture) else 0
        if now > before and now == size and complete(captured_since(capture, before)):
            break
        size = now
        time.sleep(0.2)
    return captured_since(capture, before)


def captured_since(capture, before):
    with open(capture, "rb") as f:
        f.seek(before)
        return f.read()


def pdf_complete(job):
    """A PDF job has ended: its PDF, or the PJL job around it."""
    return job.endswith(b"\x1b%-12345X") or job.rstrip().endswith(b"%%EOF")


def print_cafe_van_summary(p):
    p.put_file("VEH.001", CAFE_VAN)
    p.start()
    past_splash(p)
    p.wait_for("Current Vehicle: Caf")
    p.keys("4")
    p.wait_for("Be sure printer is ready and a file is loaded")
    p.keys("Enter")
    p.wait_gone("Be sure printer")


def printing(p):
    """The queue without a printer description gets the 47 lines as sent: UTF-8 text."""
    capture, before = test_queue_capture()
    print_cafe_van_summary(p)
    job = printed_job(capture, before)
    # The start adopted the vehicle, found without a history line.
    assert job == cafe_van_summary(time.strftime("%m-%d-%Y"), latest_chain(p.dir)), job
    leave(p)


def printing_pdf(p):
    """The PDF queue's filters make one page of the summary."""
    capture, before = pdf_queue(p)
    print_cafe_van_summary(p)
    info = pdf_info(printed_job(capture, before, complete=pdf_complete))
    assert info.get("Pages") == "1", info
    # texttopdf copies the job's name into the title byte by byte, so only
    # its ASCII start reads back as sent.
    assert info.get("Title", "").startswith("pxm summary: Caf"), info
    leave(p)


def viewer_print_pdf(p):
    """The manual on the PDF queue: one page for every 60 of its lines (US Letter, 6 lines an inch)."""
    capture, before = pdf_queue(p)
    with_blue_van(p)
    p.keys("M-i")
    p.wait_for("Information")
    p.keys("M-f")
    p.keys("p")
    info = pdf_info(printed_job(capture, before, complete=pdf_complete))
    with open(os.path.join(p.dir, "instruct.doc"), "rb") as f:
        lines = f.read().count(b"\r\n")
    assert info.get("Pages") == str((lines + 59) // 60), (lines, info)
    assert info.get("Title") == "pxm manual", info
    p.wait_for("Information")
    p.keys("M-f")
    p.keys("x")
    p.wait_for("Current Vehicle: Blue van")
    leave(p)


def viewer_print(p):
    capture, before = test_queue_capture()
    with_blue_van(p)
    p.keys("M-i")
    p.wait_for("Information")
    p.keys("M-f")
    p.keys("p")
    job = printed_job(capture, before)
    with open(os.path.join(p.dir, "instruct.doc"), "rb") as f:
        manual = f.read()
    # The shipped manual is plain ASCII: its UTF-8 is the file itself.
    assert job == manual, "the printed manual differs from instruct.doc (%d bytes printed)" % len(job)
    p.wait_for("Information")  # the viewer stays open
    p.keys("M-f")
    p.keys("x")
    p.wait_for("Current Vehicle: Blue van")
    leave(p)


def printed_then_saved(p):
    """Another program changes VEH.001 after a save; the printed summary
    reads it again. The expense form then shows that program's totals, and
    an Exit with nothing entered stores no older ones over them."""
    capture, before = test_queue_capture()
    p.put_file("VEH.001", b'"Blue van",1000,56,789,4500,1200,35200,5700\r\n')
    p.start()
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    save_an_expense(p, "$1,025.00")
    p.wait_for("Current Vehicle: Blue van")
    theirs = b'"Blue van",5000,56,789,4500,1200,35200,5700\r\n'
    p.put_file("VEH.001.new", theirs)
    os.rename(os.path.join(p.dir, "VEH.001.new"), os.path.join(p.dir, "VEH.001"))
    p.keys("4")
    p.wait_for("Be sure printer is ready and a file is loaded")
    p.keys("Enter")
    assert b"$5000.00" in printed_job(capture, before)
    p.keys("1")
    p.wait_for("$5,000.00")
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Enter")
    p.wait_for("Current Vehicle: Blue van")
    assert "changed by another program" not in p.screen()
    assert p.file("VEH.001") == theirs, p.file("VEH.001")
    with open(os.path.join(p.dir, "history.csv"), newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    # The start adopted the vehicle, found without a history line, before the save.
    assert [(r["event"], r["fuel_added"], r["fuel"]) for r in rows] == [("adopted", "", "1000"),
                                                                         ("expenses", "25", "1025")], rows
    leave(p)


def printing_without_printer(p):
    p.env["CUPS_SERVER"] = "/nonexistent/cups.sock"
    with_blue_van(p)
    p.keys("4")
    p.wait_for("Be sure printer is ready")
    p.keys("Enter")
    p.wait_for("Printer is not Ready - Check and try again.", timeout=4)
    p.keys("Enter")
    leave(p)


def delete_current(p):
    with_blue_van(p)
    p.keys("5")
    p.wait_for("1. VEH.001: Blue van")
    p.keys("d", "1")
    p.wait_for("Selected File will be deleted...")
    p.keys("Enter")
    p.wait_for("Current Vehicle : None")
    p.wait_for("1. VEH.001: Empty")
    assert p.file("VEH.001") is None
    p.keys("e")
    p.wait_for("Current Vehicle: None")
    p.keys("1")
    p.wait_for("No data in 'VEH.001' file")
    p.keys("Enter")
    leave(p)


def exit_behind_calculator(p):
    with_blue_van(p)
    p.keys("1")
    p.wait_for("Current Fuel Total:")
    p.keys("M-c")
    p.wait_for("CE")
    r, c = p.find("Exit")  # the expense form's Exit button, now behind the calculator
    p.click(r, c)  # brings the expense form forward
    p.click(r, c)  # presses Exit
    p.wait_for("Save new Totals?")
    p.keys("Escape")
    p.wait_for("Current Vehicle: Blue van")
    # The calculator still stands beside the menu: bring it forward, then Exit through the menu.
    r, c = p.find("CE")
    p.click(r, c)
    r, c = p.find("Exit")
    p.click(r, c)
    p.click(r, c)
    assert p.wait_exit() == 0
    p.assert_restored()


def van_with_a_season(p):
    """A new vehicle (Van, blue), 25 more for fuel and a mileage visit saved;
    then the program is left."""
    p.start()
    past_splash(p)
    add_in_empty_slot_1(p, ("Van, blue", "1234.56", "56", "789", "4500", "1200", "35200"))
    p.wait_for("Current Vehicle : Van, blue")
    p.keys("e")
    p.wait_for("Current Vehicle: Van")
    p.keys("1")
    p.wait_for("Current Fuel Total:")
    p.text("25")
    p.keys("Enter")
    p.wait_for("$1,260.00")
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Enter")
    p.wait_gone("Save new Totals?")
    p.keys("2")
    p.wait_for("Mileage Calculator")
    p.text("35450")
    p.keys("Enter")
    p.text("100")
    p.keys("Enter")
    p.wait_for("Accumulated:")
    p.keys("Enter", "Enter")
    p.wait_for("Save new Totals?")
    p.keys("Enter")
    p.wait_gone("Save new Totals?")
    leave(p)


def history_and_export(p):
    """A vehicle added, an expense and a mileage visit saved; then the
    history and the export read by the command line, as a person and as a
    script would."""
    van_with_a_season(p)
    # The vehicle file stays exactly as the program has always written it.
    assert p.file("VEH.001") == b'"Van, blue",1260,56,789,4600,1350,35450,5950\r\n', p.file("VEH.001")

    # On a terminal: a table for a person.
    assert in_shell(p, "%s --history=1" % quoted(p.binary)) == 0
    shown = p.screen()
    # Within 80 columns: what is too long for its column goes on below it.
    for part in ("time              slot  vehicle          event     change\n",
                 "     1  Van, blue        added     fuel 1235, maint. 56,\n" + " " * 51 +
                 "misc. 789, business 4500 mi,\n",
                 "     1  Van, blue        expenses  fuel +25\n",
                 "     1  Van, blue        mileage   odometer 35200 to 35450,\n" + " " * 51 + "business +100 mi,\n"):
        assert part in shown, part
    assert "time,slot" not in shown

    def run(*args):
        return subprocess.run([p.binary] + list(args), cwd=p.dir, capture_output=True, timeout=10)

    history = run("--history")
    assert history.returncode == 0 and history.stderr == b"", history
    rows = list(csv.DictReader(io.StringIO(history.stdout.decode("utf-8"), newline="")))
    assert [r["event"] for r in rows] == ["added", "expenses", "mileage"], rows
    assert all(r["vehicle"] == "Van, blue" and r["slot"] == "1" for r in rows), rows
    assert rows[1]["fuel_added"] == "25" and rows[1]["fuel"] == "1260", rows[1]
    assert (rows[2]["business_added"], rows[2]["personal_added"]) == ("100", "150"), rows[2]
    assert (rows[2]["odometer_start"], rows[2]["odometer_end"]) == ("35200", "35450"), rows[2]
    assert rows[0]["fuel_added"] == "" and rows[0]["fuel"] == "1235", rows[0]
    for r in rows:
        time.strptime(r["time"][:19], "%Y-%m-%dT%H:%M:%S")
        assert r["time"][19] in "+-" and r["time"][22] == ":", r["time"]
    with open(os.path.join(p.dir, "history.csv"), newline="", encoding="utf-8") as f:
        stored = list(csv.DictReader(f))
    # The file's lines end in their chain value, which --history leaves out.
    assert all(re.fullmatch("[0-9a-f]{64}", r.pop("chain")) for r in stored), stored
    assert stored == rows

    export = run("--export")
    assert export.returncode == 0 and export.stderr == b"", export
    rows = list(csv.DictReader(io.StringIO(export.stdout.decode("utf-8"), newline="")))
    assert rows == [{"slot": "1", "name": "Van, blue", "fuel": "1260", "maintenance": "56",
                     "miscellaneous": "789", "total_expenses": "2105", "business_miles": "4600",
                     "personal_miles": "1350", "total_miles": "5950", "odometer": "35450",
                     "business_percent": "77", "cost_per_mile": "0.35"}], rows

    summary = run("--summary")
    assert summary.returncode == 0, summary
    lines = summary.stdout.decode("utf-8").split("\n")
    assert len(lines) == 48 and lines[-1] == "", lines
    assert lines[6] == " " * 35 + "Van, blue", lines[6]

    for args, status, message in ((["--summary=2"], 1, b"VEH.002: no vehicle stored"),
                                  (["--history=7"], 2, b"1 to 5"),
                                  (["--export", "--history"], 2, b"only one of"),
                                  (["--data-dir=missing", "--export"], 1, b"'missing': No such file"),
                                  (["--csv"], 2, b"'--csv' goes with '--history'"),
                                  (["--export", "-d"], 2, b"requires an argument -- 'd'")):
        result = run(*args)
        assert result.returncode == status and message in result.stderr and result.stdout == b"", (args, result)


FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def clock_at(p, when):
    """Every pxm the pane starts from now on sees the clock start at `when`
    (UTC), through libfaketime."""
    if not os.path.exists(FAKETIME):
        raise Skip("libfaketime is not installed (scripts/install-deps.sh installs the faketime package)")
    # A sanitizer's runtime is content to come after the preloaded clock.
    # Its allocator asks the clock only for releasing memory to the system,
    # turned off here: the clock's first call sets the preloaded library up,
    # which allocates, and from inside the allocator it could deadlock (it
    # did, for some lengths of the path the program is started from).
    p.env.update(TZ="UTC0", LD_PRELOAD=FAKETIME, FAKETIME="@" + when,
                 ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=0:allocator_release_to_os_interval_ms=-1")


def pxm_line(p, args):
    exports = " ".join("%s=%s" % (name, quoted(value)) for name, value in p.env.items())
    return "%s %s %s" % (exports, quoted(p.binary), args)


def in_shell(p, command):
    """`command` typed on a cleared screen; the exit status it ends with."""
    p.type_line("clear")
    p.wait_gone("PXM-EXIT=")
    p.type_line("%s; echo PXM-EXIT=$?" % command)
    return p.wait_exit()


def close_year(p):
    """A vehicle added, an expense and a mileage visit saved in December;
    on 3 January one more expense, then the old year closed late from the
    shell: the archive shows the old year's totals and refuses a save; the
    live directory starts from the old odometer and holds exactly the new
    year's save; each directory's report shows its own year."""
    clock_at(p, "2026-12-30 10:00:00")
    van_with_a_season(p)
    clock_at(p, "2027-01-03 09:00:00")
    p.start()
    past_splash(p)
    p.wait_for("Current Vehicle: Van, blue")
    p.keys("1")
    p.wait_for("Current Fuel Total:")
    p.text("40")
    p.keys("Enter")
    p.wait_for("$1,300.00")
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Enter")
    p.wait_gone("Save new Totals?")
    leave(p)
    assert p.file("VEH.001") == b'"Van, blue",1300,56,789,4600,1350,35450,5950\r\n', p.file("VEH.001")

    assert in_shell(p, pxm_line(p, "--close-year=2027")) == 1
    p.wait_for("pxm: 2027 has not ended: today is 2027-01-03")
    assert in_shell(p, pxm_line(p, "--close-year=2026")) == 0
    p.wait_for("Closed 2026 into 2026: 1 vehicle")
    archive = os.path.join(p.dir, "2026")
    sums = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=archive, capture_output=True, timeout=10)
    assert sums.returncode == 0, sums
    with open(os.path.join(archive, "VEH.001"), "rb") as f:
        assert f.read() == b'"Van, blue",1260,56,789,4600,1350,35450,5950\r\n'

    # The closed year: its totals on the screen, and no save.
    p.type_line("clear")
    p.wait_gone("PXM-EXIT=")
    p.type_line("cd %s && %s; echo PXM-EXIT=$?" % (quoted(archive), pxm_line(p, "")))
    past_splash(p)
    p.wait_for("Current Vehicle: Van, blue")
    refusal = "This is the closed year 2026: its records cannot be changed."
    assert refusal in p.rows()[21], "the closed year is told from the start"
    p.keys("1")
    p.wait_for("$1,260.00")
    p.text("5")
    p.keys("Enter")
    p.wait_for("$1,265.00")
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Enter")
    deadline = time.time() + 5
    while p.screen().count(refusal) < 2 and time.time() < deadline:  # the line below, and the save's box
        time.sleep(0.05)
    assert p.screen().count(refusal) == 2, "the save is refused in a box"
    p.keys("Enter")
    p.wait_for("Current Vehicle: Van, blue")
    leave(p)
    with open(os.path.join(archive, "VEH.001"), "rb") as f:
        assert f.read() == b'"Van, blue",1260,56,789,4600,1350,35450,5950\r\n'

    # The new year: the odometer carried, the one save of January kept.
    assert p.file("VEH.001") == b'"Van, blue",40,0,0,0,0,35450,0\r\n', p.file("VEH.001")
    p.type_line("clear")
    p.wait_gone("PXM-EXIT=")
    p.type_line("cd %s && %s; echo PXM-EXIT=$?" % (quoted(p.dir), pxm_line(p, "")))
    past_splash(p)
    p.wait_for("Current Vehicle: Van, blue")
    p.keys("1")
    p.wait_for("Current Fuel Total:")
    p.wait_for("$40.00")
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Escape")
    p.wait_gone("Save new Totals?")
    leave(p)
    env = dict(os.environ, **p.env)
    for directory, rows in ((p.dir, [["2027-01", "40", "0", "0", "40"]]),
                            (archive, [["2026-12", "25", "0", "0", "25"]])):
        verified = subprocess.run([p.binary, "--verify"], cwd=directory, capture_output=True, timeout=10, env=env)
        assert verified.returncode == 0 and b"chain intact" in verified.stdout, verified
        report = subprocess.run([p.binary, "--report=1"], cwd=directory, capture_output=True, timeout=10, env=env)
        assert report.returncode == 0, report
        months = [r[2:7] for r in csv.reader(io.StringIO(report.stdout.decode(), newline="")) if r[0] == "1"]
        for row in rows:
            assert row in months, (directory, months)


def close_cut_short(p):
    """A close of a year killed before it was made: the start undoes it and
    says so in a box once the splash is passed, before the main menu; the
    next start has nothing to say."""
    p.put_file("VEH.001", BLUE_VAN)
    p.put_file(".close-year", b"close 2025\n")
    os.mkdir(os.path.join(p.dir, ".2025.closing"))
    p.put_file(".2025.closing/VEH.001", BLUE_VAN)
    p.put_file(".VEH.001.closing", b'"Blue van",0,0,0,0,0,35200,0\r\n')
    p.start()
    past_splash(p)
    p.wait_for("The close of 2025 was cut short before it was made")
    assert "Current Vehicle" not in p.screen(), "the box comes before the menu"
    p.keys("Enter")
    p.wait_for("Current Vehicle: Blue van")
    assert "cut short" not in p.screen()
    leave(p)
    assert p.file("VEH.001") == BLUE_VAN
    for name in (".close-year", ".2025.closing", ".VEH.001.closing"):
        assert not os.path.exists(os.path.join(p.dir, name)), name
    p.type_line("clear")
    p.wait_gone("PXM-EXIT=")
    p.start()
    past_splash(p)
    p.wait_for("Current Vehicle: Blue van")
    assert "cut short" not in p.screen()
    leave(p)


def history_not_written(p):
    """A history that cannot be written is told; the save stands and the
    program goes on."""
    os.mkdir(os.path.join(p.dir, "history.csv"))
    with_blue_van(p)
    save_an_expense(p)
    p.wait_for("The history could not be written: Path/File access error")
    p.wait_for("The save itself is done.")
    assert p.file("VEH.001") == b'"Blue van",1259,56,789,4500,1200,35200,5700\r\n', p.file("VEH.001")
    p.keys("Enter")
    p.wait_gone("The history could not be written")
    p.wait_for("Current Vehicle: Blue van")
    leave(p)


def box_shows_what_it_holds(p):
    """Digits erased with Backspace bring the box's view back: the box shows
    every digit it holds, and that number is the one stored. An amount box
    takes 16 characters: the fuel box its blank and 15 digits."""
    p.put_file("VEH.001", b'"Testcar",100,200,300,0,0,10000,0\r\n')
    p.start()
    past_splash(p)
    p.wait_for("Current Vehicle: Testcar")
    p.keys("1")
    p.wait_for("Current Fuel Total:")
    p.keys("BSpace")
    p.text("1234567890123456")
    p.keys(*["BSpace"] * 10)
    p.text("40")
    fuel_box = p.rows()[9][14:28]
    assert fuel_box.strip() == "1234540", repr(fuel_box)
    p.keys("Enter")
    p.wait_for("$1,234,640.00")
    p.keys("M-e")
    p.wait_for("Save new Totals?")
    p.keys("Enter")
    p.wait_for("Current Vehicle: Testcar")
    assert p.file("VEH.001") == b'"Testcar",1234640,200,300,0,0,10000,0\r\n', p.file("VEH.001")
    # The Ending Mileage box: 30 digits typed, the first 16 taken, 6 of them erased.
    p.keys("2")
    p.wait_for("Mileage Calculator")
    p.text("123456789012345678901234567890")
    p.keys(*["BSpace"] * 6)
    ending_box = p.rows()[10][45:64]
    assert ending_box.strip() == "1234567890", repr(ending_box)
    p.keys("Enter", "Enter", "Enter")
    p.wait_for("Save new Totals?")
    p.keys("Enter")
    p.wait_for("Current Vehicle: Testcar")
    assert p.file("VEH.001") == b'"Testcar",1234640,200,300,0,1234557890,1234567890,1234557890\r\n', p.file("VEH.001")
    leave(p)


def names_with_ampersands(p):
    """Names are shown as stored, an "&" in them included."""
    p.put_file("VEH.001", b'"R&D van",1234,56,789,4500,1200,35200,5700\r\n')
    p.put_file("VEH.002", b'"A&&B",1,2,3,4,5,600,9\r\n')
    p.start()
    past_splash(p)
    p.wait_for("Current Vehicle: R&D van")
    p.keys("5")
    p.wait_for("1. VEH.001: R&D van")
    p.wait_for("2. VEH.002: A&&B")
    p.keys("l", "2")
    p.wait_for("A&&B Now loaded")
    p.keys("Enter")
    p.wait_for("Current Vehicle : A&&B")
    p.keys("e")
    p.wait_for("Current Vehicle: A&&B")
    leave(p)


JOURNEYS = {f.__name__: f for f in (first_run, splash_any_key, add_vehicle, expenses, mileage, mileage_changed_ending,
                                     statistics, calculator, viewer, viewer_wheel_and_esc, viewer_without_manual,
                                     viewer_linux_manual, viewer_huge_manual,
                                     about_and_banner, printing, viewer_print, printing_pdf, viewer_print_pdf,
                                     printed_then_saved, printing_without_printer, delete_current,
                                     exit_behind_calculator, history_and_export, close_year, close_cut_short, history_not_written,
                                     box_shows_what_it_holds, names_with_ampersands)}


if __name__ == "__main__":
    sys.exit(run_journey(JOURNEYS, sys.argv))
