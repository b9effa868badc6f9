"""Starting the program, and ending it should it outstay a time limit."""

import os
import subprocess
import time
from collections import namedtuple

from harness.config import CONFIG

TIMEOUT = 20  # guard against a program that hangs, in seconds

Outcome = namedtuple("Outcome", "status out err")


def describe_status(status):
    if status is not None and status < 0:
        return "killed by signal %d" % -status
    return "exit status %r" % status


class Run:
    """A command started as subprocess.Popen starts it, for a case that works
    with it while it runs. Whatever waits for it gives up after TIMEOUT
    seconds, ends it and fails the case; leaving the `with` block (or end())
    ends it should it still run and closes its pipes."""

    def __init__(self, argv, **popen_arguments):
        self.proc = subprocess.Popen(argv, **popen_arguments)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.end()

    def end(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for pipe in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            if pipe:
                pipe.close()

    def _hung(self):
        self.end()
        return AssertionError("program still running after %d s" % TIMEOUT)

    def communicate(self, input=None):
        """Writes `input` to its standard input pipe, if it has one, and
        closes that; its outcome, with what it wrote to its pipes."""
        try:
            out, err = self.proc.communicate(input, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise self._hung() from None
        return Outcome(self.proc.returncode, out or b"", err or b"")

    def wait(self):
        """Its exit status, once it has ended."""
        try:
            return self.proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise self._hung() from None

    def wait_with_cpu_time(self):
        """Its exit status and the CPU time that it used, user and system
        together, in seconds, once it has ended."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            pid, status, usage = os.wait4(self.proc.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                raise self._hung()
            time.sleep(0.01)
        self.proc.returncode = os.waitstatus_to_exitcode(status)
        return self.proc.returncode, usage.ru_utime + usage.ru_stime

    def outcome(self, status):
        """The outcome of the run that ended with `status`: what is left in
        its output pipes."""
        return Outcome(status,
                       self.proc.stdout.read() if self.proc.stdout else b"",
                       self.proc.stderr.read() if self.proc.stderr else b"")


# Wine now and then loses a run whole: the process dies before it reaches the
# program (status 1), or the wine server kills it (status 0), with nothing on
# either stream; once in a long while ld.so's assertion in _dl_fini fails at
# exit. The Windows target runs such a run again, up to WINE_RETRIES times, and
# counts it; any other outcome, and every outcome on other targets, stands.
WINE_RETRIES = 2
WINE_LOST_RUNS = []


def lost_to_wine(outcome):
    return ((outcome.status in (0, 1) and outcome.out == b"" and outcome.err == b"")
            or b"_dl_fini" in outcome.err)


def run_program(input=b"", *, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                stderr=subprocess.PIPE, args=(), argv=None, **popen_arguments):
    """Run the program (or `argv`) to its end; `input` is written to a stdin
    pipe and closed."""
    argv = list(argv or CONFIG.program) + list(args)
    # A lost run shows only where both output streams are seen, and it can be
    # run again only with the same input: a pipe fed here, or a file read
    # again from where it started.
    retries = 0
    start = None
    if (CONFIG.target == "windows" and stdout == subprocess.PIPE
            and stderr == subprocess.PIPE):
        retries = WINE_RETRIES
        if stdin not in (subprocess.PIPE, None):
            fd = stdin if isinstance(stdin, int) else stdin.fileno()
            try:
                start = (fd, os.lseek(fd, 0, os.SEEK_CUR))
            except OSError:
                retries = 0
    while True:
        with Run(argv, stdin=stdin, stdout=stdout, stderr=stderr,
                 **popen_arguments) as run:
            outcome = run.communicate(input if stdin == subprocess.PIPE else None)
        if retries == 0 or not lost_to_wine(outcome):
            return outcome
        retries -= 1
        WINE_LOST_RUNS.append((argv, outcome))
        if start is not None:
            os.lseek(start[0], start[1], os.SEEK_SET)
