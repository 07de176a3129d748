"""The scripts that keep a scratch folder stop and remove it when they are
interrupted or terminated, as Ctrl+C or a cancelled CI job does. Each runs
under dash, with a cmake and a cpack that never end, in a process group of
its own, until its scratch folder is there; then the group gets the signal.

    python3 interrupted_test.py TOP BUILD VERSION
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77


def interrupt(script_args, sig, scratch, stubs):
    """Runs the script until its scratch folder is there, sends `sig` to its
    group; returns a problem, or None; SKIPPED when it cannot run here."""
    tmp = tempfile.mkdtemp(dir=scratch)
    env = dict(os.environ, TMPDIR=tmp, PATH=stubs + os.pathsep + os.environ["PATH"])
    log = open(os.path.join(scratch, "log"), "w+")
    child = subprocess.Popen(["dash"] + script_args, env=env, stdout=log, stderr=subprocess.STDOUT,
                             start_new_session=True)
    try:
        deadline = time.time() + 120
        while not os.listdir(tmp) and child.poll() is None and time.time() < deadline:
            time.sleep(0.1)
        if not os.listdir(tmp):
            if child.poll() == SKIPPED:
                return SKIPPED
            return "made no scratch folder"
        time.sleep(0.5)  # well into its work
        os.killpg(child.pid, sig)
        status = child.wait(timeout=60)
        left = os.listdir(tmp)
        wanted = 128 + sig
        if status != wanted or left:
            log.seek(0)
            return "status %d (wanted %d), left %s:\n%s" % (status, wanted, left or "nothing", log.read())
        return None
    finally:
        try:
            os.killpg(child.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        child.wait()


def main(top, build, version):
    if shutil.which("dash") is None:
        print("SKIP: dash is not installed")
        return SKIPPED
    scratch = tempfile.mkdtemp(prefix="pxm-interrupted-")
    try:
        stubs = os.path.join(scratch, "bin")
        os.mkdir(stubs)
        for tool in ("cmake", "cpack"):
            path = os.path.join(stubs, tool)
            with open(path, "w") as f:
                f.write("#!/bin/sh\nexec sleep 60\n")
            os.chmod(path, 0o755)
        scripts = [[os.path.join(top, "scripts", "check-package.sh"), build, version],
                   [os.path.join(top, "scripts", "test.sh")]]
        failed = skipped = False
        for script in scripts:
            for sig in (signal.SIGINT, signal.SIGTERM):
                problem = interrupt(script, sig, scratch, stubs)
                if problem == SKIPPED:
                    print("SKIP: %s cannot run here" % os.path.basename(script[0]))
                    skipped = True
                elif problem:
                    print("FAIL: %s after %s: %s" % (os.path.basename(script[0]), sig.name, problem))
                    failed = True
        if failed:
            return 1
        return SKIPPED if skipped else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
