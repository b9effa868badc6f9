#!/usr/bin/env python3
"""Screen tests for the `divide` console program: the program runs in a tmux
pane of a fixed size, keys are typed with send-keys, and the whole screen, as
capture-pane prints it, is compared with the screen a person would see.

The Linux program runs at a UTF-8 terminal (LC_ALL=C.UTF-8, and with no
locale, C or POSIX), where it writes its texts in UTF-8. The Windows program runs under wine's console in the same
kind of pane: that its Russian texts read as letters there shows that its
switch to code page 1251 took effect, since the program's bytes are
Windows-1251 and the pane shows UTF-8.

The Windows program also shares its console with the programs run in it
before and after: a probe of our own prints the console's code pages there,
to show what the program leaves behind, and under a wine system set up as a
Russian one the failure report shows the program's Cyrillic name.

Each test has a tmux server of its own, on a socket in a directory of its
own, and ends it: the tests can run side by side and never touch a user's
tmux. ctest runs each case as a test of its own; the cases are the
TestCase classes of this folder's modules (dialogue_screens.py,
console_left_as_found.py, with the pane of pane.py), found and run by the
harness of tests/harness. A case that does not apply to the target is
skipped, and the run says why.

Usage:
    python3 tests/screen/run_screen.py --list
    python3 tests/screen/run_screen.py --program CMD [--target posix|windows]
        [--module-name NAME] [--probe PATH] [--russian-program CMD]
        [NAME | PATTERN ...]

CMD is split like a shell command line (the Windows program with the command
that runs it under wine in front). PATH is the probe, console_code_pages.exe,
run under wine as the program is. The Russian CMD runs the same program under
the Russian wine system. NAME is a case's name as --list prints it; PATTERN
works like unittest's -k. The exit status is non-zero when any test fails or
when no test matched, 77 when every test was skipped.
"""

import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from harness import runner  # noqa: E402 (the path above finds it)
from harness.config import command_line  # noqa: E402
from pane import SCREEN  # noqa: E402


def main(argv=None):
    parser = runner.argument_parser(__doc__)
    parser.add_argument("--probe",
                        help="console_code_pages.exe, for the Windows target")
    parser.add_argument("--russian-program",
                        help="command that runs the program under a Russian wine system")
    options = parser.parse_args(argv)
    if not options.list:
        SCREEN.tmux = shutil.which("tmux")
        if SCREEN.tmux is None:
            print("the screen tests need tmux (on Debian: apt-get install tmux)",
                  file=sys.stderr)
            return 1
        SCREEN.probe = os.path.abspath(options.probe) if options.probe else ""
        SCREEN.russian_program = command_line(options.russian_program or "")
    return runner.run(HERE, options, parser)


if __name__ == "__main__":
    sys.exit(main())
