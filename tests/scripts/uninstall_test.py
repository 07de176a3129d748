"""The uninstall of `cmake --install` removes only what that install put
under its prefix. Into a scratch prefix that already holds other files:
install twice, then package with cpack, as the README goes; a list that
names a path outside the prefix (absolute, through "..", through a link)
is refused and nothing is removed; then the uninstall leaves the prefix as
it was, with the folders the install made gone unless they hold a file of
the user's, and the package's files untouched.

    python3 uninstall_test.py BUILD
"""
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


def tree(root):
    """Every path under `root` (a folder ends in /), with a file's content."""
    found = {}
    for folder, folders, files in os.walk(root):
        for name in folders:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root) + ("" if os.path.islink(path) else "/")] = None
        for name in files:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = open(path, "rb").read() if not os.path.islink(path) else None
    return found


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def main(build):
    for tool in ("cpack", "dpkg-deb"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed" % tool)
            return SKIPPED
    problems = []
    scratch = tempfile.mkdtemp(prefix="pxm-uninstall-")
    try:
        prefix = os.path.join(scratch, "a prefix")
        outside = os.path.join(scratch, "outside")
        for folder in ("bin", "share/man/man1", "../outside"):
            os.makedirs(os.path.join(prefix, folder))
        for path, text in (("bin/other", "another program"), ("share/man/man1/other.1", "its page"),
                           ("../outside/victim", "not the install's")):
            with open(os.path.join(prefix, path), "w") as f:
                f.write(text)
        before = tree(prefix)
        for _ in range(2):
            done = run(["cmake", "--install", build, "--prefix", prefix])
            if done.returncode != 0:
                return print("FAIL: cmake --install:\n" + done.stdout + done.stderr) or 1
        out = os.path.join(scratch, "package")
        done = run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB", "-B", out])
        if done.returncode != 0:
            return print("FAIL: cpack:\n" + done.stdout + done.stderr) or 1
        staged = os.path.join(out, "_CPack_Packages")
        packaged = tree(staged)

        uninstall = os.path.join(prefix, "share/pxm/uninstall.sh")
        manifest = os.path.join(prefix, "share/pxm/install-manifest.txt")
        installed = tree(prefix)
        listed = open(manifest).read()
        os.symlink(outside, os.path.join(prefix, "share/elsewhere"))
        for line in (outside + "/victim", "../outside/victim", "bin/../../outside/victim", "share/elsewhere/victim"):
            with open(manifest, "w") as f:
                f.write(listed + line + "\n")
            done = run(["sh", uninstall])
            if done.returncode != 1 or "refused, outside %s: %s" % (prefix, line) not in done.stderr:
                problems.append("a list naming %s: status %d, said %s" % (line, done.returncode, done.stderr))
            if tree(prefix) != dict(installed, **{"share/elsewhere": None, "share/pxm/install-manifest.txt":
                                                  (listed + line + "\n").encode()}):
                problems.append("a list naming %s removed something" % line)
        os.remove(os.path.join(prefix, "share/elsewhere"))
        with open(manifest, "w") as f:
            f.write(listed)

        # A folder the install made that the user put a file in stays, with it.
        with open(os.path.join(prefix, "share/pxm/notes"), "w") as f:
            f.write("the user's")
        done = run(["sh", uninstall])
        if done.returncode != 0:
            problems.append("the uninstall failed: %s%s" % (done.stdout, done.stderr))
        kept = dict(before, **{"share/pxm/": None, "share/pxm/notes": b"the user's"})
        if tree(prefix) != kept:
            problems.append("left under the prefix: %s, expected %s" % (sorted(tree(prefix)), sorted(kept)))
        if open(os.path.join(outside, "victim")).read() != "not the install's":
            problems.append("the file outside the prefix changed")
        if tree(staged) != packaged:
            problems.append("the package's files changed")
        if any(path.endswith(("/uninstall.sh", "/install-manifest.txt")) for path in packaged):
            problems.append("the package holds the uninstall")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
