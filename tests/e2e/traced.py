"""Runs of the program under strace: the bytes of every write it makes, and
calls made to fail or to give what strace says."""

import os
import re
from collections import namedtuple

from harness.config import CONFIG
from harness.process import run_program

# A read, write, poll or pause as strace -f -xx shows it: the thread, the
# call, its descriptor (none for a pause), the rest of its arguments (a
# write's bytes in hexadecimal), what it gave and the error it gave.
CALL_RE = re.compile(
    r'^(\d+) +(read|write|poll|ppoll|nanosleep|clock_nanosleep)\('
    r'(?:\[\{fd=)?(\d+)?(.*)\) += (-?\d+)(?: (E[A-Z0-9]+))?')
WRITTEN_RE = re.compile(r'^, "((?:\\x[0-9a-f]{2})*)"')
TRACED_CALLS = "read,write,poll,ppoll,nanosleep,clock_nanosleep"

Call = namedtuple("Call", "thread name fd data result error injected")


def strace_argv(test, trace, inject=()):
    """The command that runs the program under strace, its calls written to
    the file `trace`; `inject` holds tamperings as strace's -e inject= takes
    them. Skips `test` where strace is missing, saying so."""
    strace = test.require_tool("strace", "strace")
    argv = [strace, "-f", "-qq", "-o", trace, "-e", "trace=" + TRACED_CALLS,
            "-s", "65536", "-xx"]
    for tampering in inject:
        argv += ["-e", "inject=" + tampering]
    return argv + CONFIG.program


# A call that another thread's interrupted in the trace: its start, and its
# end on a later line.
UNFINISHED_RE = re.compile(r'^(\d+) +(.*) <unfinished \.\.\.>$')
RESUMED_RE = re.compile(r'^(\d+) +<\.\.\. \w+ resumed>(.*)$')


def whole_lines(lines):
    """strace's lines with each interrupted call joined into one line, placed
    where it ended (an emulator's threads interleave their calls)."""
    started = {}
    for line in lines:
        line = line.rstrip("\n")
        unfinished = UNFINISHED_RE.match(line)
        if unfinished:
            started[unfinished.group(1)] = unfinished.group(2)
            continue
        resumed = RESUMED_RE.match(line)
        if resumed and resumed.group(1) in started:
            thread = resumed.group(1)
            line = "%s %s%s" % (thread, started.pop(thread), resumed.group(2))
        yield line


def read_trace(trace):
    """The calls that the file `trace` shows (Call tuples), in order."""
    calls = []
    with open(trace, encoding="ascii") as lines:
        for line in whole_lines(lines):
            match = CALL_RE.match(line)
            if not match:
                continue
            thread, name, fd, rest, result, error = match.groups()
            written = WRITTEN_RE.match(rest) if name == "write" else None
            calls.append(Call(
                int(thread),
                # the arm64 program's poll, and the ways to pause
                {"ppoll": "poll", "clock_nanosleep": "nanosleep"}.get(name, name),
                int(fd) if fd is not None and name != "clock_nanosleep" else None,
                bytes.fromhex(written.group(1).replace("\\x", "")) if written else b"",
                int(result),
                error,
                line.rstrip().endswith("(INJECTED)")))
    return calls


def traced_run(test, data, *, inject=(), **run_arguments):
    """Runs the program, with `data` as its input, under strace; gives its
    outcome and the reads, writes, polls and pauses that it made (Call
    tuples), in order. `inject` holds tamperings as strace's -e inject=
    takes them. Skips `test` where strace is missing, saying so."""
    trace = os.path.join(test.make_tempdir(), "trace")
    outcome = run_program(data, argv=strace_argv(test, trace, inject),
                          **run_arguments)
    return outcome, read_trace(trace)


def written_to(calls, fd):
    """What the writes to `fd` took, in order."""
    return b"".join(c.data[:max(c.result, 0)] for c in calls
                    if c.name == "write" and c.fd == fd)


def first_call(calls, name, fd, which=0):
    """strace's count of the first `name` call on `fd` (or of another:
    `which` indexes them, -1 the last) among the `name` calls of its thread
    (strace counts per thread): the `when` that makes an injection hit that
    call."""
    on_fd = [i for i, call in enumerate(calls)
             if call.name == name and call.fd == fd]
    if not on_fd:
        raise AssertionError("no %s on descriptor %d" % (name, fd))
    i = on_fd[which]
    return sum(1 for c in calls[:i + 1]
               if c.name == name and c.thread == calls[i].thread)
