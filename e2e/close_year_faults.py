"""--close-year attacked from outside: a kill at every numbered system call,
a failure of each, a file system that turns read-only, the file-size
limit, a report that cannot be written, FIFOs in the data files' places and
memory run out. After each, a fresh start of pxm mends what the close left,
--verify passes, and the data directory holds either the year as it was or
the closed year, never a mix and never a leftover.

    close_year_faults.py PXM CASE"""
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from history_files import two_vans_of, write_oil_change  # noqa: E402

SKIPPED = 77
PXM = None
ENV = dict(os.environ, TZ="UTC0", LANG="C.UTF-8")
ENV.pop("PXM_DATA_DIR", None)
# LeakSanitizer cannot run under ptrace, as strace runs the program.
ENV["ASAN_OPTIONS"] = ":".join(filter(None, [ENV.get("ASAN_OPTIONS"), "detect_leaks=0"]))
CHAIN = re.compile(r"[0-9a-f]{64}")
STAMP = re.compile(r"^[0-9T:+-]{25},([0-9]),([^\r\n]*),(closed|opened),", re.M)
# Each fresh start is another of pxm's ways in; every one mends first.
FRESH_STARTS = (["--export"], ["--summary"], [], ["--report"], ["--history=1"], ["--verify"])


def run(args, cwd, stdout=subprocess.PIPE, timeout=60, preexec=None):
    return subprocess.run(args, cwd=cwd, env=ENV, stdout=stdout, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                          timeout=timeout, preexec_fn=preexec)


def year_dir():
    d = tempfile.mkdtemp(prefix="pxm close ")
    two_vans_of(2025).write(d)
    write_oil_change(d, 2025)  # the reminders the close copies into the archive
    return d


def state(d):
    """Every file and folder below `d`, the times and chain values that a
    close writes afresh blanked out."""
    found = {}
    for root, dirs, files in os.walk(d):
        for name in dirs:
            found[os.path.relpath(os.path.join(root, name), d) + "/"] = None
        for name in files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, d)
            with open(path, "rb") as f:
                data = f.read()
            if name == "SHA256SUMS":
                data = b"(checked by sha256sum)"
            elif name == "CLOSED":
                data = CHAIN.sub("CHAIN", data.decode("utf-8")).encode("utf-8")
            elif name == "history.csv":
                text = STAMP.sub(lambda m: "TIME,%s,%s,%s," % m.groups(), data.decode("utf-8"))
                data = CHAIN.sub("CHAIN", text).encode("utf-8")
            found[rel] = data
    return found


class Fixture:
    """The year as it was, and as a clean close leaves it."""

    def __init__(self):
        d = year_dir()
        self.before = state(d)
        closed = run([PXM, "--close-year=2025"], d)
        assert closed.returncode == 0, closed
        self.after = state(d)
        assert "2025/CLOSED" in self.after and self.after["VEH.001"] == b'"Blue van",0,0,0,0,0,35545,0\r\n'
        shutil.rmtree(d, onerror=writable_then_again)

    def which(self, d, what):
        now = state(d)
        if now == self.before:
            return "before"
        if now == self.after:
            sums = subprocess.run(["sha256sum", "--quiet", "-c", "SHA256SUMS"], cwd=os.path.join(d, "2025"),
                                  capture_output=True)
            assert sums.returncode == 0, (what, sums)
            return "after"
        raise AssertionError("%s: neither the year as it was nor closed: %s" % (what, sorted(
            k for k in set(now) | set(self.before) | set(self.after)
            if now.get(k) != self.before.get(k) and now.get(k) != self.after.get(k))))


def writable_then_again(function, path, _):
    os.chmod(os.path.dirname(path), 0o755)
    function(path)


def remove(d):
    for root, dirs, _ in os.walk(d):
        for name in dirs:
            os.chmod(os.path.join(root, name), 0o755)
    shutil.rmtree(d)


def calls(kind):
    """The numbers of the calls of `kind` a clean close makes, pxm's start
    included, less the opens under /proc/self: pxm opens nothing there, and
    they are a sanitizer runtime's own reads at its start (failed, it cannot
    read its options from the environment)."""
    d = year_dir()
    log = os.path.join(d, "..", os.path.basename(d) + ".strace")
    traced = run(["strace", "-f", "-qq", "-o", log, "-e", "trace=" + kind, PXM, "--close-year=2025"], d)
    assert traced.returncode == 0, traced
    with open(log) as f:
        made = [line for line in f if kind + "(" in line]
    os.unlink(log)
    remove(d)
    return [n for n, line in enumerate(made, 1) if '"/proc/self/' not in line]


def fresh_start_then_verify(fixture, d, n, what):
    """A fresh start mends what is left and says so; --verify passes."""
    start = run([PXM] + list(FRESH_STARTS[n % len(FRESH_STARTS)]), d)
    said = start.stderr.decode()
    assert "cannot" not in said and "incomplete" not in said, (what, said)
    verified = run([PXM, "--verify"], d)
    assert verified.returncode == 0, (what, verified)
    result = fixture.which(d, what)
    if "undone" in said:
        assert result == "before", (what, said)
    if "finished" in said:
        assert result == "after", (what, said)
    return result, said


def sanitized():
    with open(PXM, "rb") as f:
        return b"__asan_init" in f.read()


def require_strace():
    if shutil.which("strace") is None:
        print("SKIP: strace is not installed (scripts/install-deps.sh installs it)")
        sys.exit(SKIPPED)


KINDS = ("openat", "write", "fsync", "rename", "mkdir", "unlink", "fchmod")


def killed_at_every_call():
    """kill -9 at each numbered call of each kind, then a fresh start."""
    require_strace()
    fixture = Fixture()
    table = []
    for kind in KINDS:
        for n in calls(kind):
            what = "%s %d" % (kind, n)
            d = year_dir()
            killed = run(["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + kind,
                          "-e", "inject=%s:signal=KILL:when=%d" % (kind, n), PXM, "--close-year=2025"], d)
            assert killed.returncode in (0, 137, -9), (what, killed)
            result, said = fresh_start_then_verify(fixture, d, n, what)
            table.append((what, killed.returncode, result, said.strip()))
            remove(d)
    print_table(table)
    assert any(r[2] == "after" and "finished" in r[3] for r in table), "no kill fell after the close was made"
    assert any(r[2] == "before" and "undone" in r[3] for r in table), "no kill fell before the close was made"


def failed_at_every_call():
    """A failure of each numbered call: the message is true at once, and a
    fresh start mends what it says is left."""
    require_strace()
    fixture = Fixture()
    errors = {"openat": "EACCES", "write": "ENOSPC", "fsync": "EIO", "rename": "EIO", "mkdir": "ENOSPC",
              "unlink": "EIO", "fchmod": "EPERM"}
    table = []
    for kind in KINDS:
        if kind == "write" and sanitized():
            # The sanitizer's runtime checks memory through writes of its own.
            print("write: not failed under a sanitizer, whose runtime cannot bear it")
            continue
        for n in calls(kind):
            what = "%s %d" % (kind, n)
            d = year_dir()
            r = run(["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + kind,
                     "-e", "inject=%s:error=%s:when=%d" % (kind, errors[kind], n), PXM, "--close-year=2025"], d)
            said = r.stderr.decode()
            told_now = check_message(fixture, d, r, what)
            result, mended = fresh_start_then_verify(fixture, d, n, what)
            if told_now in ("before", "after"):
                assert result == told_now, (what, said, mended)
            table.append((what, r.returncode, result, (said + mended).strip()))
            remove(d)
    print_table(table)


def check_message(fixture, d, r, what):
    """What the close said, checked against the directory as it is: the
    state it promises now, or "later" when it says a next start mends it."""
    said = r.stderr.decode()
    if r.returncode == 0:
        assert said == "" and r.stdout.startswith(b"Closed 2025 into 2025") or said.startswith(
            "pxm: 2025 is closed, but this report of it could not be written: "), (what, r)
        assert fixture.which(d, what) == "after", what
        return "after"
    if r.returncode == 127 and "error while loading shared libraries" in said:
        return "before"  # the program could not start
    assert r.returncode == 1 and r.stdout == b"", (what, r)
    if said.endswith("; nothing has changed\n"):
        assert fixture.which(d, what) == "before", (what, said)
        return "before"
    assert "the next pxm to start here" in said, (what, said)
    return "later"


def read_only_from_every_open():
    """The file system turns read-only at the nth open on; removals fail
    from the start: the messages say so, and nothing is promised that is
    not true."""
    require_strace()
    fixture = Fixture()
    table = []
    for n in calls("openat"):
        what = "read-only from open %d" % n
        d = year_dir()
        r = run(["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=openat,unlink,rmdir",
                 "-e", "inject=openat:error=EROFS:when=%d+" % n, "-e", "inject=unlink:error=EROFS",
                 "-e", "inject=rmdir:error=EROFS", PXM, "--close-year=2025"], d)
        said = r.stderr.decode()
        if r.returncode != 0 and "cannot close" in said:
            assert "Read-only file system" in said and "Permission denied" not in said, (what, said)
        told_now = check_message(fixture, d, r, what)
        result, mended = fresh_start_then_verify(fixture, d, n, what)
        if told_now in ("before", "after"):
            assert result == told_now, (what, said, mended)
        table.append((what, r.returncode, result, (said + mended).strip()))
        remove(d)
    print_table(table)


def limit_file_size(size):
    return lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))


def file_size_limit():
    """Under `ulimit -f 1` the close fails as "File too large" and is undone;
    a listing to a file fails with a message, not a signal."""
    fixture = Fixture()
    d = year_dir()
    r = run([PXM, "--close-year=2025"], d, preexec=limit_file_size(1024))
    assert r.returncode == 1, r
    said = r.stderr.decode()
    assert "File too large" in said and said.endswith("; nothing has changed\n"), said
    assert fixture.which(d, "ulimit -f 1") == "before"
    with open(os.path.join(d, "listing.csv"), "wb") as out:
        listed = run([PXM, "--history"], d, stdout=out, preexec=limit_file_size(200))
    assert listed.returncode == 1 and listed.stderr == b"pxm: write error: File too large\n", listed
    remove(d)


def report_not_written():
    """The close is done though its report cannot be written: it stands, and
    the message says it was done."""
    fixture = Fixture()
    d = year_dir()
    with open("/dev/full", "wb") as full:
        r = run([PXM, "--close-year=2025"], d, stdout=full)
    assert r.returncode == 0, r
    assert r.stderr == b"pxm: 2025 is closed, but this report of it could not be written: No space left on device\n", r
    assert fixture.which(d, "stdout full") == "after"
    again = run([PXM, "--close-year=2025"], d)
    assert again.returncode == 1 and b"2025 already exists" in again.stderr, again
    remove(d)


def fifos_never_wait():
    """A FIFO in the place of any file pxm reads is refused at once."""
    cases = [
        ("CLOSED", ["--close-year=2025"], 1, b"pxm: CLOSED is not a regular file: no record here can be changed.\n"),
        ("CLOSED", ["--report", "--csv"], 0, b""),
        # A closed year's mark that is no file: named as a problem, on standard output.
        ("CLOSED", ["--verify"], 1, b""),
        ("CLOSED", [], 1, b"pxm: standard input and output must be a terminal\n"),
        ("history.csv", ["--close-year=2025"], 1, b"pxm: cannot close 2025: reading the data files failed: "
                                                  b"Path/File access error: history.csv; nothing has changed\n"),
        ("history.csv", ["--report"], 1, b"pxm: Path/File access error: history.csv\n"),
        ("VEH.003", ["--close-year=2025"], 1, b"pxm: cannot close 2025: reading the data files failed: "
                                              b"Path/File access error: VEH.003; nothing has changed\n"),
        ("VEH.003", ["--summary=3"], 1, b"pxm: Path/File access error: VEH.003\n"),
        # Files the proof cannot read: named among its findings, on standard output.
        ("trips.csv", ["--verify"], 1, b""),
        ("services.csv", ["--verify"], 1, b""),
        (".close-year", ["--export"], 1, None),
        (".close-year", ["--verify"], 1, None),
    ]
    for name, args, status, err in cases:
        d = year_dir()
        path = os.path.join(d, name)
        if os.path.exists(path):
            os.unlink(path)
        os.mkfifo(path)
        r = run([PXM] + args, d, timeout=20)
        what = "FIFO %s, pxm %s" % (name, " ".join(args))
        assert r.returncode == status, (what, r)
        if err is not None:
            assert r.stderr == err, (what, r)
        else:
            assert b"Path/File access error" in r.stderr, (what, r)
        remove(d)


def memory_run_out():
    """Under ever smaller address-space limits each way of running pxm ends
    with a message and status 1 once memory runs out, never an abort. (Below
    what the loader itself needs the program cannot start at all.)"""
    if sanitized():
        print("SKIP: a sanitizer's shadow memory cannot be mapped under an address-space limit")
        sys.exit(SKIPPED)
    fixture = Fixture()
    for args in (["--close-year=2025"], ["--history"], ["--report"], ["--verify"], ["--export"], []):
        told = 0
        for kilobytes in range(12288, 6016, -128):
            d = year_dir()
            limit = kilobytes << 10
            r = run([PXM] + args, d, preexec=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
            what = "pxm %s in %d kB" % (" ".join(args), kilobytes)
            assert r.returncode not in (134, -6), (what, r)
            if b"out of memory" in r.stderr:
                assert r.returncode == 1, (what, r)
                told += 1
                if args[:1] == ["--close-year=2025"]:
                    # Told by the close itself, or before it began.
                    assert r.stderr.endswith(b"; nothing has changed\n") or r.stderr == b"pxm: out of memory\n", r
                    assert fixture.which(d, what) == "before"
            remove(d)
        print("pxm %s: out of memory told in %d runs" % (" ".join(args), told))
        assert told > 0 or args in ([], ["--export"]), args


def print_table(table):
    for what, status, result, said in table:
        print("%-26s exit %3d  %-6s  %s" % (what, status, result, said.replace("\n", " | ")[:160]))


CASES = {f.__name__: f for f in (killed_at_every_call, failed_at_every_call, read_only_from_every_open,
                                  file_size_limit, report_not_written, fifos_never_wait, memory_run_out)}

if __name__ == "__main__":
    PXM = os.path.abspath(sys.argv[1])
    CASES[sys.argv[2]]()
    print("PASS")
