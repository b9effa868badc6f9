#!/usr/bin/env python3
"""Prints, after a ctest run, every case and subtest that was skipped, with
its reason: ctest's own summary names the tests that skipped as a whole but
says neither why nor which passing test left a subtest unrun.

Usage: skip_summary.py JUNIT_FILE  (the file that ctest --output-junit wrote)

The reasons are the lines "skipped NAME: REASON" that the Python suites'
runner (harness/runner.py) and the GoogleTest programs (harness/gtest_skips.cpp)
print for each skip."""

import re
import sys
import xml.etree.ElementTree as ElementTree

# "skipped ID: REASON", ID a case's, or a subtest's with its parameters in
# parentheses after it.
SKIP_LINE_RE = re.compile(
    r"^skipped( \(undeclared\))? [^ (:]+(?: (\(.*?\)))?: (.+)$", re.M)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        suite = ElementTree.parse(argv[1]).getroot()
    except (OSError, ElementTree.ParseError) as e:
        print("no skip summary: %s" % e, file=sys.stderr)
        return 1
    lines = []
    whole = partial = 0
    for case in suite.iter("testcase"):
        skips = SKIP_LINE_RE.findall(case.findtext("system-out") or "")
        if case.get("status") == "notrun":
            whole += 1
            name = case.get("name")
        elif skips:
            partial += 1
            name = case.get("name") + ", in part"
        else:
            continue
        if not skips:
            lines.append("  %s: no reason printed" % name)
        for undeclared, subtest, reason in skips:
            lines.append("  %s%s: %s%s" % (name, " " + subtest if subtest else "",
                                           reason, " (undeclared)" if undeclared else ""))
    if lines:
        print("Skipped: %d tests as a whole, %d in part" % (whole, partial))
        print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
