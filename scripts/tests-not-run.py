#!/usr/bin/env python3
"""Lists the tests of a CTest JUnit report (ctest --output-junit) that did
not run, one line each:

    skipped: SUITE: TEST: REASON    a test that skipped, and why
    not run: SUITE: TEST: REASON    one CTest could not run (a failure)

    tests-not-run.py REPORT SUITE

A skip's reason is what the test said: GoogleTest's text after "Skipped"
(GTEST_SKIP() << ...), else a line "SKIP: ..." (the journeys and the
scripts' tests), else its last line of output."""
import sys
import xml.etree.ElementTree as ElementTree


def reason(output):
    lines = [line.strip() for line in output.splitlines()]
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            said = []
            for after in lines[i + 1:]:
                # The reason ends where the test's SCOPED_TRACE lines begin.
                if after.startswith("[  SKIPPED ]") or after == "Google Test trace:":
                    break
                if after:
                    said.append(after)
            return " ".join(said) if said else "no reason given"
    for line in lines:
        if line.startswith("SKIP: "):
            return line[len("SKIP: "):]
    said = [line for line in lines if line]
    return said[-1] if said else "no reason given"


def main(report, suite):
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        skipped = case.find("skipped")
        if skipped is None:
            continue
        # A parameterised test's name ends in "  # GetParam() = ...".
        name = case.get("name", "").split("  # ")[0]
        # CTest reports a test it could not start ("Unable to find
        # executable") as skipped too; a skip of the test's own is matched
        # by SKIP_RETURN_CODE or SKIP_REGULAR_EXPRESSION.
        kind = "skipped" if skipped.get("message", "").startswith("SKIP_") else "not run"
        print("%s: %s: %s: %s" % (kind, suite, name, reason(case.findtext("system-out") or "")))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
