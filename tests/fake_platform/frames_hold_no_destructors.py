#!/usr/bin/env python3
"""Fails when the program's code could hold, or register, an object with a
non-trivial destructor.

The fake platform ends a run of the program the way the real process ends:
its ExitProcess never returns, and it leaves the program's frames with a
longjmp to the test. That is sound only while none of those frames holds an
object whose destructor would have to run, and no object waits for one at
exit. So the program's objects, compiled without optimization or inlining
(where every destructor that a frame needs is called by its symbol, which
an optimized build might inline away), must neither define nor call a
destructor, nor register one to run at exit.

Usage: frames_hold_no_destructors.py NM ARCHIVE"""

import re
import subprocess
import sys

# A destructor (nm -C shows Class::~Class()), GCC's thunks of static
# destructors (__tcf_N), and the registrations of destructors to run at exit.
FORBIDDEN_RE = re.compile(r"::~|^__tcf_\d+$|^(?:__cxa_atexit|atexit|_onexit)$")
# A line of nm's listing: an address (none for an undefined symbol), the
# symbol's type letter, its name.
SYMBOL_RE = re.compile(r"^(?:[0-9a-fA-F]+)? +[A-Za-z] (.+)$")


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    nm, archive = argv[1:]
    listing = subprocess.run([nm, "-C", archive], capture_output=True, text=True, check=True)
    found = []
    member = ""
    for line in listing.stdout.splitlines():
        if line.endswith(":"):
            member = line[:-1]
        symbol = SYMBOL_RE.match(line)
        if symbol and FORBIDDEN_RE.search(symbol.group(1)):
            found.append("%s %s" % (member, line.strip()))
    if found:
        print("The program's code holds or registers objects with destructors, which the "
              "fake platform's exit (a longjmp through its frames) would skip:")
        print("\n".join(found))
        return 1
    print("no destructor defined, called or registered in %s" % archive)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
