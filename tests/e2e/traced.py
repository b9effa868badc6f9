"""Runs of the program under strace: the bytes of every write it makes, and
calls made to fail or to give what strace says."""

import os
import re
from collections import namedtuple

from harness.config import CONFIG
from harness.process import run_program

# A read, write or poll as strace -f -xx shows it: the thread, the call, its
# descriptor, the rest of its arguments (a write's bytes in hexadecimal) and
# what it gave.
CALL_RE = re.compile(
    r'^(\d+) +(read|write|poll|ppoll)\((?:\[\{fd=)?(\d+)(.*)\) += (-?\d+)')
WRITTEN_RE = re.compile(r'^, "((?:\\x[0-9a-f]{2})*)"')

Call = namedtuple("Call", "thread name fd data result injected")


def traced_run(test, data, *, inject=(), **run_arguments):
    """Runs the program, with `data` as its input, under strace; gives its
    outcome and the reads, writes and polls that it made (Call tuples), in
    order. `inject` holds tamperings as strace's -e inject= takes them.
    Skips `test` where strace is missing, saying so."""
    strace = test.require_tool("strace", "strace")
    trace = os.path.join(test.make_tempdir(), "trace")
    argv = [strace, "-f", "-qq", "-o", trace, "-e", "trace=read,write,poll,ppoll",
            "-s", "65536", "-xx"]
    for tampering in inject:
        argv += ["-e", "inject=" + tampering]
    outcome = run_program(data, argv=argv + CONFIG.program, **run_arguments)
    calls = []
    with open(trace, encoding="ascii") as lines:
        for line in lines:
            match = CALL_RE.match(line)
            if not match:
                continue
            thread, name, fd, rest, result = match.groups()
            written = WRITTEN_RE.match(rest) if name == "write" else None
            calls.append(Call(
                int(thread),
                "poll" if name == "ppoll" else name,  # the arm64 program's poll
                int(fd),
                bytes.fromhex(written.group(1).replace("\\x", "")) if written else b"",
                int(result),
                line.rstrip().endswith("(INJECTED)")))
    return outcome, calls


def written_to(calls, fd):
    """What the writes to `fd` took, in order."""
    return b"".join(c.data[:max(c.result, 0)] for c in calls
                    if c.name == "write" and c.fd == fd)


def first_call(calls, name, fd):
    """strace's count of the first `name` call on `fd` among the `name` calls
    of its thread (strace counts per thread): the `when` that makes an
    injection hit that call."""
    for i, call in enumerate(calls):
        if call.name == name and call.fd == fd:
            return sum(1 for c in calls[:i + 1]
                       if c.name == name and c.thread == call.thread)
    raise AssertionError("no %s on descriptor %d" % (name, fd))
