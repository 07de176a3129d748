"""A newcomer follows the README: its commands under "Building by hand"
and "Installing", run as written, one line at a time, in a copy of the
sources with a new user's home (Debian's /etc/skel/.profile). The build
keeps out of build/, the test command's folder; a new login shell finds
pxm and its man page through ~/.local/bin; the package is made; and the
uninstall leaves ~/.local with nothing in it. apt's lines are not run:
they would change this machine.

    python3 readme_install_test.py TOP
"""
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


def commands(readme, section):
    """The lines of the code blocks (indented by four) of a README section."""
    lines, inside = [], False
    for line in open(readme).read().splitlines():
        if line.startswith("## "):
            inside = line == "## " + section
        elif inside and line.startswith("    "):
            lines.append(line.strip())
    return lines


def files_under(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root)
                  for folder, folders, files in os.walk(root) for name in folders + files)


def main(top):
    if not os.path.isfile("/etc/skel/.profile"):
        print("SKIP: no /etc/skel/.profile, as a new Debian user gets")
        return SKIPPED
    readme = os.path.join(top, "README.md")
    built = commands(readme, "Building by hand")
    installing = [line for line in commands(readme, "Installing") if not line.startswith("apt ")]
    problems = []
    scratch = tempfile.mkdtemp(prefix="pxm-readme-")
    try:
        home = os.path.join(scratch, "home")
        os.mkdir(home)
        shutil.copy("/etc/skel/.profile", home)
        sources = os.path.join(scratch, "pxm")
        shutil.copytree(top, sources, symlinks=True,
                        ignore=lambda folder, names: [n for n in names if folder == top and
                                                      (n.startswith("build") or n in (".git", "run"))])
        env = {"HOME": home, "PATH": "/usr/local/bin:/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "dumb"}
        for line in built + installing:
            done = subprocess.run(["sh", "-c", line], cwd=sources, env=env, capture_output=True, text=True)
            if done.returncode != 0:
                problems.append("`%s` failed (%d):\n%s%s" % (line, done.returncode, done.stdout[-2000:],
                                                             done.stderr[-2000:]))
                break
            if line.startswith("cmake --install"):
                login = subprocess.run(["bash", "-l", "-c", "command -v pxm && pxm --version && man -w pxm"],
                                       cwd=home, env=env, capture_output=True, text=True)
                found = [os.path.join(home, ".local/bin/pxm"), "pxm ",
                         os.path.join(home, ".local/share/man/man1/pxm.1.gz")]
                said = login.stdout.splitlines()
                if len(said) != 3 or not all(s.startswith(f) for s, f in zip(said, found)):
                    problems.append("a new login shell finds: %s%s" % (login.stdout, login.stderr))
        if os.path.exists(os.path.join(sources, "build")):
            problems.append("the README's build uses build/, the test command's folder")
        if not any(name.endswith(".deb") for folder, _, names in os.walk(sources) for name in names):
            problems.append("no package made")
        # A README without an uninstall leaves it all behind.
        left = files_under(os.path.join(home, ".local")) if os.path.isdir(os.path.join(home, ".local")) else []
        if left:
            problems.append("left under ~/.local: %s" % left)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
