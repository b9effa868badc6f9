#!/usr/bin/env python3
"""End-to-end tests for the `divide` console program.

The real built program is run through pipes, regular files, a pseudo-terminal
and closed or failing streams, and its output, failure report and exit status
are compared byte for byte.

Each module of this folder holds a group of cases (a TestCase class); ctest
runs each case as a test of its own, named Group.case:
    dialogue.py       Dialogue: outcomes of the division, refusals, line
                      handling, delivery
    entry.py          Entry: syntax and width of the two number entries
    console.py        Console: a pseudo-terminal as standard input and
                      output, in a locale whose character set is not UTF-8
    utf8_terminal.py  Utf8Terminal: the same at a terminal whose locale names
                      UTF-8, and which locales do
    report.py         Report: the failure report's form, origins, module name
                      and order
    faults.py         Faults: closed, refused and unusual standard streams,
                      and streams that make the program wait
The other modules are what the groups share: oracle.py what the program must
do, program_case.py the groups' base, origins.py the origins of reference
failures and the program's functions, streams.py the streams that cases hand
the program, traced.py runs under strace. The harness of tests/harness starts
the program, drives the terminal and runs the cases; a case that does not
apply to the target, or lacks a tool, is skipped and the run says why. Under
CI=true only the reasons that harness/case.py declares may skip a case.

Usage:
    python3 tests/e2e/run_e2e.py --list
    python3 tests/e2e/run_e2e.py --program CMD [--target posix|windows]
        [--module-name NAME] [--binary FILE --nm NM --readelf READELF
        --objdump OBJDUMP] [NAME | PATTERN ...]

CMD is split like a shell command line ("/usr/lib/wine/wine64 /x/divide.exe").
NAME is a case's name as --list prints it (e.g. "Faults.stdin_closed");
PATTERN works like unittest's -k (e.g. "Faults.test_stdin_*", or "Report" for
a whole group). The exit status is non-zero when any test fails
or when no test matched, 77 when every test was skipped.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from harness import runner  # noqa: E402 (the path above finds it)


def main(argv=None):
    parser = runner.argument_parser(__doc__)
    return runner.run(HERE, parser.parse_args(argv), parser)


if __name__ == "__main__":
    sys.exit(main())
