"""The test command says why each skipped test skipped, and counts a test
CTest could not run as a failure: CTest runs GoogleTest tests that skip
(matched as gtest_discover_tests matches them), a journey and a script
that exit 77, a test whose program is missing, and tests that pass or
fail; scripts/tests-not-run.py then lists each test that did not run, with
its reason, and only those.

    python3 tests_not_run_test.py TOP SAMPLE CTEST
"""
import os
import subprocess
import sys
import tempfile


def cmake_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def main(top, sample, ctest):
    gtest = ["SkipsWithItsReason", "SkipsWithAReasonOfTwoLines", "SkipsWithoutAReason", "SkipsInACaseOfATable",
             "Passes"]
    tests = [("Sample." + name, [sample, "--gtest_filter=Sample." + name], "SKIP_REGULAR_EXPRESSION",
              r"\[  SKIPPED \]") for name in gtest]
    tests += [
        ("journey", ["sh", "-c", "echo 'a line'; echo 'SKIP: tmux is not installed'; exit 77"], "SKIP_RETURN_CODE",
         "77"),
        ("script", ["sh", "-c", "echo 'check-package: lintian is not installed' >&2; exit 77"], "SKIP_RETURN_CODE",
         "77"),
        ("fails", ["sh", "-c", "echo 'SKIP: said, but failed'; exit 1"], "SKIP_RETURN_CODE", "77"),
        ("missing", ["/nonexistent/pxm_tests"], "SKIP_RETURN_CODE", "77"),
    ]
    with tempfile.TemporaryDirectory(prefix="pxm-not-run-") as scratch:
        with open(os.path.join(scratch, "CTestTestfile.cmake"), "w") as f:
            for name, command, skip, value in tests:
                f.write("add_test(%s %s)\n" % (name, " ".join(cmake_string(word) for word in command)))
                f.write("set_tests_properties(%s PROPERTIES %s %s)\n" % (name, skip, cmake_string(value)))
        report = os.path.join(scratch, "report.xml")
        subprocess.run([ctest, "--output-junit", report], cwd=scratch, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        shown = subprocess.run([sys.executable, os.path.join(top, "scripts", "tests-not-run.py"), report, "build"],
                               capture_output=True, text=True)
    expected = sorted([
        "skipped: build: Sample.SkipsWithItsReason: needs a widget, which is not here",
        "skipped: build: Sample.SkipsWithAReasonOfTwoLines: needs a widget and a gadget",
        "skipped: build: Sample.SkipsWithoutAReason: no reason given",
        "skipped: build: Sample.SkipsInACaseOfATable: needs a gadget",
        "skipped: build: journey: tmux is not installed",
        "skipped: build: script: check-package: lintian is not installed",
        "not run: build: missing: Unable to find executable: /nonexistent/pxm_tests",
    ])
    got = sorted(shown.stdout.splitlines())
    if shown.returncode != 0 or got != expected:
        print("FAIL: listed (status %d):\n%s\n%s\nexpected:\n%s" % (shown.returncode, "\n".join(got), shown.stderr,
                                                                      "\n".join(expected)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
