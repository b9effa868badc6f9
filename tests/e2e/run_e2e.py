#!/usr/bin/env python3
"""End-to-end tests for the `divide` console program.

The real built program is run through pipes, regular files, a pseudo-terminal
and closed or failing streams, and its output, failure report and exit status
are compared byte for byte.

Test groups (one TestCase class each; give the name as a pattern to run one):
    Dialogue  - outcomes of the division, refusals, line handling, delivery
    Entry     - syntax and width of the two number entries
    Console   - a pseudo-terminal as standard input and output, in a locale
                whose character set is not UTF-8 (POSIX only)
    Utf8Console - the same at a terminal whose locale names UTF-8, and which
                locales do (POSIX only)
    Report    - the failure report: form, origins, module name, ordering
    Faults    - closed, refused and unusual standard streams

Usage:
    python3 tests/e2e/run_e2e.py --program CMD [--module-name NAME]
                                 [--target posix|windows] [PATTERN ...]

CMD is split like a shell command line ("/usr/lib/wine/wine64 /x/divide.exe").
PATTERN works like unittest's -k (e.g. "Dialogue", "Faults.test_stdin_*").
The exit status is non-zero when any test fails or when no test matched.
"""

import argparse
import errno
import fcntl
import os
import pty
import re
import resource
import select
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest
from collections import namedtuple

# --------------------------------------------------------------------------
# The program's texts (Windows-1251 bytes) and the report's form.

PROMPT_A = bytes.fromhex("C2E2E5E4E8F2E520F7E8F1EBEE20C03D20")
PROMPT_B = bytes.fromhex("C2E2E5E4E8F2E520F7E8F1EBEE20C23D20")
RESULT_PREFIX = bytes.fromhex(
    "D6E5EBEEF7E8F1EBE5EDEDEEE520E4E5EBE5EDE8E520C020EDE020C220F0E0E2EDEE20")
REFUSAL_TEXT = bytes.fromhex("C020E4EEEBE6EDEE20E1FBF2FC20E1EEEBFCF8E520C2")
CRLF = b"\r\n"

PROMPTS = PROMPT_A + PROMPT_B
REFUSAL_OUTPUT = PROMPTS + REFUSAL_TEXT + CRLF

INT32_MIN, INT32_MAX = -2 ** 31, 2 ** 31 - 1
INT64_MIN, INT64_MAX = -2 ** 63, 2 ** 63 - 1

# Windows error numbers the program reports for these conditions.
ERR_INVALID_FUNCTION = 1     # read of a directory (EISDIR)
ERR_ACCESS_DENIED = 5        # fd not open for that direction (EBADF)
ERR_DISK_FULL = 112          # ENOSPC
ERR_FILE_TOO_LARGE = 223     # beyond the file-size limit (EFBIG)
ERR_NO_DATA = 232            # pipe without a reader (EPIPE)
ERR_IO_DEVICE = 1117         # a terminal whose other side has closed (EIO)
CODE_NO_INPUT = 104          # standard input cannot be opened
CODE_NO_OUTPUT = 105         # standard output cannot be set up
CODE_BAD_NUMBER = 106

# Error numbers that may stand for another one under the Windows target:
# wine gives 233 for a pipe without a reader, 6 (invalid handle) for a read
# or write that the handle's access does not allow, 31 (a device not
# functioning) for a write beyond the file-size limit and 21 (a device not
# ready) for a terminal that hangs up.
WINDOWS_ALTERNATIVES = {ERR_NO_DATA: (ERR_NO_DATA, 233),
                        ERR_ACCESS_DENIED: (ERR_ACCESS_DENIED, 6),
                        ERR_FILE_TOO_LARGE: (ERR_FILE_TOO_LARGE, 31),
                        ERR_IO_DEVICE: (ERR_IO_DEVICE, 21)}

REPORT_RE = re.compile(
    rb"Exception ([A-Za-z]+) in module ([^\r\n]*) at ([0-9A-F]{8})\.\r\n"
    rb"([^\r\n]*)\r\n\r\n")

IO_MESSAGES = {
    2: "File not found",
    3: "Invalid filename",
    4: "Too many open files",
    5: "File access denied",
    100: "Read beyond end of file",
    101: "Disk full",
    106: "Invalid numeric input",
}

TIMEOUT = 20          # guard against a hanging program, seconds
CONSOLE_TIMEOUT = 10  # guard while waiting for terminal output, seconds
QUIET_WAIT = 0.3      # how long to watch for output that must not come


def io_message(code):
    return IO_MESSAGES.get(code, "I/O error %d" % code)


def tdiv(a, b):
    """Integer division truncated toward zero."""
    q = abs(a) // abs(b)
    return -q if (a < 0) != (b < 0) else q


def result_line(quotient):
    return RESULT_PREFIX + str(quotient).encode("ascii") + CRLF


def as_utf8(output):
    """The program's output as a terminal that shows UTF-8 gets it."""
    return output.decode("cp1251").encode("utf-8")


# The locale variables that decide a terminal's character set, and an
# environment without them: the other variables as the suite found them.
LOCALE_VARIABLES = ("LC_ALL", "LC_CTYPE", "LANG")


def locale_environment(**variables):
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
    env.update(variables)
    return env


UTF8_LOCALE = locale_environment(LC_ALL="C.UTF-8", LC_CTYPE="C.UTF-8",
                                 LANG="C.UTF-8")


# --------------------------------------------------------------------------
# Run configuration, filled in by main().

class Config:
    program = []
    module_name = ""
    target = "posix"
    binary = ""    # the program's file, whose symbols tell its functions
    nm = ""        # the build's nm, for those symbols
    readelf = ""   # the build's readelf, for an ELF program's load segments
    objdump = ""   # the build's objdump, for a PE program's image base


CONFIG = Config()

Outcome = namedtuple("Outcome", "status out err")


def describe_status(status):
    if status is not None and status < 0:
        return "killed by signal %d" % -status
    return "exit status %r" % status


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
                stderr=subprocess.PIPE, args=(), argv=None, preexec_fn=None,
                cwd=None, env=None):
    """Run the program once; `input` is written to a stdin pipe and closed."""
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
        outcome = _run_once(argv, input, stdin, stdout, stderr, preexec_fn,
                            cwd, env)
        if retries == 0 or not lost_to_wine(outcome):
            return outcome
        retries -= 1
        WINE_LOST_RUNS.append((argv, outcome))
        if start is not None:
            os.lseek(start[0], start[1], os.SEEK_SET)


def _run_once(argv, input, stdin, stdout, stderr, preexec_fn, cwd, env):
    proc = subprocess.Popen(argv, stdin=stdin, stdout=stdout, stderr=stderr,
                            preexec_fn=preexec_fn, cwd=cwd, env=env)
    try:
        out, err = proc.communicate(
            input if stdin == subprocess.PIPE else None, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        raise AssertionError("program still running after %d s" % TIMEOUT)
    return Outcome(proc.returncode, out or b"", err or b"")


def run_with_reader_gone(data, stream):
    """Run with `stream` ("stdout" or "stderr") a pipe whose reader has gone."""
    r, w = os.pipe()
    os.close(r)
    try:
        return run_program(data, **{stream: w})
    finally:
        os.close(w)


def wait_for(proc):
    try:
        return proc.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise AssertionError("program still running after %d s" % TIMEOUT)


def wait_with_cpu_time(proc):
    """Wait for the program's end as wait_for does; give its exit status and
    the CPU time that it used, user and system together, in seconds."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline:
            proc.kill()
            proc.wait()
            raise AssertionError("program still running after %d s" % TIMEOUT)
        time.sleep(0.01)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, usage.ru_utime + usage.ru_stime


def wait_until_read(fd):
    """Wait until what was written to the pipe `fd` has all been read."""
    deadline = time.monotonic() + TIMEOUT
    while struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]:
        if time.monotonic() > deadline:
            raise AssertionError("input still unread after %d s" % TIMEOUT)
        time.sleep(0.01)


def fill_pipe(fd):
    """Write to the non-blocking pipe `fd` until it is full; give how many
    bytes it holds."""
    filled = 0
    try:
        while True:
            filled += os.write(fd, b"f" * 4096)
    except BlockingIOError:
        pass
    return filled


def read_to_end(fd):
    """Everything that comes from `fd` until its end."""
    received = b""
    while True:
        chunk = os.read(fd, 65536)
        if not chunk:
            return received
        received += chunk


def feed(target, data):
    """Write input to a pipe (file object or fd); False once it has no reader.

    A program that ended early is then judged by its output and status."""
    try:
        if isinstance(target, int):
            os.write(target, data)
        else:
            target.write(data)
            target.flush()
        return True
    except BrokenPipeError:
        return False


def quiet_for(fd, seconds):
    """True when nothing becomes readable on fd within `seconds`."""
    readable, _, _ = select.select([fd], [], [], seconds)
    return not readable


def close_fd_in_child(fd):
    def close():
        os.close(fd)
    return close


def signal_in_mask(mask_line, signum):
    """Whether a signal mask line of /proc/<pid>/status (SigIgn, SigBlk)
    holds `signum`."""
    return bool(int(mask_line.split()[1], 16) >> (signum - 1) & 1)


def limit_file_size(limit, ignore_signal):
    """A preexec_fn: the file-size limit `limit` bytes, with SIGXFSZ ignored
    or at its default action. For the default it makes sure, from the
    kernel's own view of the child, that the signal is neither ignored nor
    blocked: a child that is not killed by it proves nothing otherwise."""
    def prepare():
        signal.signal(signal.SIGXFSZ,
                      signal.SIG_IGN if ignore_signal else signal.SIG_DFL)
        if not ignore_signal:
            signal.pthread_sigmask(signal.SIG_UNBLOCK, [signal.SIGXFSZ])
            with open("/proc/self/status") as status:
                masks = [line for line in status
                         if line.startswith(("SigIgn:", "SigBlk:"))]
            if len(masks) != 2 or any(signal_in_mask(line, signal.SIGXFSZ)
                                      for line in masks):
                raise RuntimeError("SIGXFSZ not at its default: %r" % masks)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return prepare


def entry_input(*lines):
    return b"".join(
        (line if isinstance(line, bytes) else str(line).encode()) + b"\n"
        for line in lines)


# --------------------------------------------------------------------------
# Shared assertions.

class ProgramTestCase(unittest.TestCase):
    maxDiff = None

    def posix_only(self, why):
        if CONFIG.target != "posix":
            self.skipTest(why)

    def make_tempdir(self):
        path = tempfile.mkdtemp(prefix="divide-e2e-")
        self.addCleanup(shutil.rmtree, path, True)
        return path

    def make_file(self, content=b"", name="file"):
        path = os.path.join(self.make_tempdir(), name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def open_fd(self, path, flags):
        fd = os.open(path, flags)
        self.addCleanup(os.close, fd)
        return fd

    def assertNormalEnd(self, outcome, expected_out):
        self.assertEqual(outcome.out, expected_out)
        self.assertEqual(outcome.err, b"", "nothing may go to standard error")
        self.assertEqual(outcome.status, 0, describe_status(outcome.status))

    def assertReport(self, outcome, class_name, message, stdout=None,
                     module=None):
        """Check a failure report and exit status 1; return the origin."""
        if stdout is not None:
            self.assertEqual(outcome.out, stdout)
        self.assertEqual(outcome.status, 1, "%s, stderr %r" % (
            describe_status(outcome.status), outcome.err))
        match = REPORT_RE.fullmatch(outcome.err)
        self.assertIsNotNone(match, "malformed failure report: %r"
                             % outcome.err)
        self.assertEqual(match.group(1).decode(), class_name)
        self.assertEqual(match.group(2).decode("latin-1"),
                         module or CONFIG.module_name)
        self.assertEqual(match.group(4).decode("latin-1"), message + ".")
        return match.group(3).decode()

    def assertIoError(self, outcome, code, stdout=None, module=None):
        """Check an EInOutError report for `code`; return the origin."""
        if CONFIG.target == "windows" and code in WINDOWS_ALTERNATIVES:
            match = REPORT_RE.fullmatch(outcome.err)
            message = match.group(4).decode("latin-1") if match else ""
            for alternative in WINDOWS_ALTERNATIVES[code]:
                if message == io_message(alternative) + ".":
                    code = alternative
        return self.assertReport(outcome, "EInOutError", io_message(code),
                                 stdout, module)

    def assertDivByZero(self, outcome, stdout=PROMPTS):
        return self.assertReport(outcome, "EDivByZero", "Division by zero",
                                 stdout)

    def assertDialogue(self, data, a, b):
        """Run with `data` as input, expecting the outcome for A=a, B=b."""
        outcome = run_program(data)
        if b < a and b == 0:
            self.assertDivByZero(outcome)
        elif b < a:
            self.assertNormalEnd(outcome, PROMPTS + result_line(tdiv(a, b)))
        else:
            self.assertNormalEnd(outcome, REFUSAL_OUTPUT)


# Origins of reference failures, measured once per run.
_origins = {}


def reference_origin(test, name):
    """Origin of a reference failure: 'first prompt', 'bad A', 'bad B',
    'normal end' (the delivery at the end) or 'report step'."""
    if name not in _origins:
        if name == "first prompt":
            # A character device delivers at once: the prompt's own write.
            with open("/dev/full", "wb") as full:
                outcome = run_program(b"100\n7\n\n", stdout=full)
            _origins[name] = test.assertIoError(outcome, ERR_DISK_FULL, b"")
        elif name == "normal end":
            outcome = run_with_reader_gone(b"100\n7\n\n", "stdout")
            _origins[name] = test.assertIoError(outcome, ERR_NO_DATA)
        elif name == "bad A":
            outcome = run_program(b"x\n7\n\n")
            _origins[name] = test.assertIoError(outcome, CODE_BAD_NUMBER,
                                                PROMPT_A)
        elif name == "bad B":
            outcome = run_program(b"100\nx\n\n")
            _origins[name] = test.assertIoError(outcome, CODE_BAD_NUMBER,
                                                PROMPTS)
        elif name == "report step":
            # The delivery ahead of a report fails, and that is reported.
            outcome = run_with_reader_gone(b"x\n", "stdout")
            _origins[name] = test.assertIoError(outcome, ERR_NO_DATA)
        else:
            raise ValueError(name)
    return _origins[name]


# The program's own symbols and load base, read once per run.
_layout = {}

NM_LINE_RE = re.compile(
    r"^([0-9a-fA-F]+) (?:([0-9a-fA-F]{8,}) )?([A-Za-z]) (.+)$")


def _tool_output(argv):
    try:
        return subprocess.run(argv, capture_output=True, check=True,
                              timeout=TIMEOUT).stdout.decode("latin-1")
    except (OSError, subprocess.SubprocessError) as e:
        raise unittest.SkipTest("%s failed: %s" % (argv[0], e))


def _load_base():
    """The address at which the module's offsets start, as linked."""
    if CONFIG.target == "windows":
        if not CONFIG.objdump:
            raise unittest.SkipTest("no objdump for this build: the image "
                                    "base of the program is unknown")
        text = _tool_output([CONFIG.objdump, "-p", CONFIG.binary])
        match = re.search(r"^ImageBase\s+([0-9a-fA-F]+)$", text, re.M)
        if not match:
            raise unittest.SkipTest("%s gives no ImageBase for %s"
                                    % (CONFIG.objdump, CONFIG.binary))
        return int(match.group(1), 16)
    # The lowest load segment: for a program linked at a fixed address (the
    # static release build) its address; for a position-independent one 0.
    if not CONFIG.readelf:
        raise unittest.SkipTest("no readelf for this build: the load "
                                "segments of the program are unknown")
    text = _tool_output([CONFIG.readelf, "-lW", CONFIG.binary])
    loads = [int(line.split()[2], 16) for line in text.splitlines()
             if line.split()[:1] == ["LOAD"]]
    if not loads:
        raise unittest.SkipTest("%s shows no load segment in %s"
                                % (CONFIG.readelf, CONFIG.binary))
    return min(loads)


def _functions():
    """{name: (start, end)} of the program's functions, names without their
    parameter lists; a function without a size ends at the next symbol."""
    if not CONFIG.nm:
        raise unittest.SkipTest("no nm for this build: the program's "
                                "functions are unknown")
    text = _tool_output([CONFIG.nm, "-C", "-n", "-S", "--defined-only",
                         CONFIG.binary])
    symbols = []
    for line in text.splitlines():
        match = NM_LINE_RE.match(line)
        if match and match.group(3) in "tTwW":
            size = int(match.group(2), 16) if match.group(2) else None
            symbols.append((int(match.group(1), 16), size, match.group(4)))
    functions = {}
    for i, (start, size, name) in enumerate(symbols):
        if size is None:
            later = [a for a, _, _ in symbols[i + 1:] if a > start]
            if not later:
                continue
            size = later[0] - start
        functions.setdefault(name.split("(")[0], (start, start + size))
    return functions


def program_layout():
    """(load base, functions) of the program; skips the test, saying why,
    when the build's tools or the program's symbols are not there."""
    if "skip" in _layout:
        raise unittest.SkipTest(_layout["skip"])
    if not _layout:
        try:
            if not CONFIG.binary or not os.path.exists(CONFIG.binary):
                raise unittest.SkipTest("the program's file is not known "
                                        "(--binary)")
            functions = _functions()
            if "RunDialogue" not in functions:
                raise unittest.SkipTest("%s has no symbol RunDialogue: a "
                                        "stripped build" % CONFIG.binary)
            _layout["value"] = (_load_base(), functions)
        except unittest.SkipTest as e:
            _layout["skip"] = str(e)
            raise
    return _layout["value"]


# --------------------------------------------------------------------------

class Dialogue(ProgramTestCase):
    """Whole runs with standard input and output as pipes."""

    def test_quotient_lines(self):
        cases = [
            (100, 7, b"14"),
            (10, 3, b"3"),
            (10, -3, b"-3"),
            (7, -2, b"-3"),
            (-7, -10, b"0"),
            (0, -1, b"0"),
            (5, -1, b"-5"),
            (-5, INT32_MIN, b"0"),
            (2 ** 33, 2, b"4294967296"),
            (INT64_MAX, 1, b"9223372036854775807"),
            (INT64_MAX, -1, b"-9223372036854775807"),
            (INT64_MAX, INT32_MIN, b"-4294967295"),
            (INT64_MAX, INT32_MAX, b"4294967298"),
            (INT64_MAX, 2, b"4611686018427387903"),
        ]
        for a, b, digits in cases:
            with self.subTest(a=a, b=b):
                self.assertEqual(str(tdiv(a, b)).encode(), digits)
                outcome = run_program(entry_input(a, b, ""))
                self.assertNormalEnd(
                    outcome, PROMPTS + RESULT_PREFIX + digits + CRLF)

    def test_result_line_lengths(self):
        for a, b, length in [(10, 3, 38), (INT64_MAX, 1, 56),
                             (INT64_MAX, -1, 57)]:
            with self.subTest(a=a, b=b):
                outcome = run_program(entry_input(a, b, ""))
                self.assertEqual(outcome.status, 0)
                self.assertEqual(len(outcome.out) - len(PROMPTS), length)

    def test_refusal_when_b_is_not_less_than_a(self):
        cases = [(7, 7), (3, 5), (0, 0), (-1, 0), (-10, -7),
                 (INT32_MAX, INT32_MAX), (INT32_MIN, INT32_MIN),
                 (INT64_MIN, INT32_MIN), (INT64_MIN, 0), (INT64_MIN, INT32_MAX),
                 (-2147483649, INT32_MIN), (-INT64_MAX, INT32_MIN)]
        for a, b in cases:
            with self.subTest(a=a, b=b):
                outcome = run_program(entry_input(a, b, ""))
                self.assertNormalEnd(outcome, REFUSAL_OUTPUT)
        self.assertEqual(len(REFUSAL_TEXT + CRLF), 24)

    def test_input_without_entries_reads_both_as_zero(self):
        for data in [b"", b"\n", b"  \n\n\t\r\n   ", b"\r\n" * 300]:
            with self.subTest(data=data[:20]):
                outcome = run_program(data)
                self.assertNormalEnd(outcome, REFUSAL_OUTPUT)
                self.assertEqual(len(outcome.out), 58)

    def test_line_handling(self):
        cases = [
            # (input, expected quotient)
            (b"100\r\n7\r\n\r\n", 14),
            (b"\n\n   100   \n\n\t7\n\n", 14),
            (b"10 3\n7\n\n", 1),          # rest of the A line is dropped
            (b"10\t3\n7\n\n", 1),
            (b"100\n5 3\n\n", 20),         # rest of the B line is dropped
            (b"100\r7\n5\n\n", 20),        # a lone CR does not end a line
            (b"100 \xc0\xc2 junk ### \n7 \xff\n\n", 14),
            (b"100\n7\n", 14),             # no final line
            (b"100\n7", 14),               # no line end at all
            (b"100\n7\nmore\nlines\n9\n", 14),
            (b"100" + b" x" * 200 + b"\n7\n\n", 14),
            (b" " * 100000 + b"100\n7\n\n", 14),
        ]
        for data, quotient in cases:
            with self.subTest(data=data[:40]):
                self.assertNormalEnd(run_program(data),
                                     PROMPTS + result_line(quotient))

    def test_arguments_are_ignored(self):
        for args in [["--help"], ["5", "3"], ["-1", "", "x y"]]:
            with self.subTest(args=args):
                outcome = run_program(b"100\n7\n\n", args=args)
                self.assertNormalEnd(outcome, PROMPTS + result_line(14))

    def test_utf8_locale_leaves_pipes_files_and_null_alone(self):
        # Only a terminal gets UTF-8: every other output keeps the
        # Windows-1251 bytes whatever the locale says.
        expected = PROMPTS + result_line(14)
        data = b"100\n7\n\n"
        with self.subTest(stdout="pipe"):
            self.assertNormalEnd(run_program(data, env=UTF8_LOCALE), expected)
        with self.subTest(stdout="file"):
            sink = self.make_file()
            with open(sink, "wb") as fout:
                outcome = run_program(data, stdout=fout, env=UTF8_LOCALE)
            with open(sink, "rb") as f:
                self.assertNormalEnd(outcome._replace(out=f.read()), expected)
        with self.subTest(stdout="/dev/null"):
            fd = self.open_fd(os.devnull, os.O_WRONLY)
            self.assertNormalEnd(run_program(data, stdout=fd, env=UTF8_LOCALE),
                                 b"")
        if CONFIG.target == "posix":
            with self.subTest(stdin="terminal", stdout="pipe"):
                master, slave = open_terminal()
                self.addCleanup(os.close, master)
                try:
                    proc = subprocess.Popen(
                        CONFIG.program, stdin=slave, stdout=subprocess.PIPE,
                        stderr=subprocess.PIPE, env=UTF8_LOCALE,
                        start_new_session=True)
                finally:
                    os.close(slave)
                os.write(master, data)
                try:
                    out, err = proc.communicate(timeout=TIMEOUT)
                finally:
                    if proc.poll() is None:
                        proc.kill()
                        proc.communicate()
                self.assertNormalEnd(Outcome(proc.returncode, out, err),
                                     expected)

    def test_locale_does_not_change_digits(self):
        env = dict(os.environ, LC_ALL="de_DE.UTF-8", LANG="ru_RU.CP1251",
                   LC_NUMERIC="en_US.UTF-8")
        outcome = run_program(entry_input(INT64_MAX, -1, ""), env=env)
        self.assertNormalEnd(outcome,
                             PROMPTS + result_line(-INT64_MAX))

    def test_pipe_output_is_held_until_the_end(self):
        proc = subprocess.Popen(CONFIG.program, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        try:
            feed(proc.stdin, b"100\n")
            self.assertTrue(quiet_for(proc.stdout.fileno(), QUIET_WAIT),
                            "output reached the pipe before the end")
            self.assertIsNone(proc.poll(), "program ended without B")
            out, err = proc.communicate(b"7\n\n", timeout=TIMEOUT)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.communicate()
        self.assertNormalEnd(Outcome(proc.returncode, out, err),
                             PROMPTS + result_line(14))

    def test_file_output_is_written_at_the_end(self):
        path = self.make_file()
        with open(path, "wb") as sink:
            proc = subprocess.Popen(CONFIG.program, stdin=subprocess.PIPE,
                                    stdout=sink, stderr=subprocess.PIPE)
        try:
            feed(proc.stdin, b"100\n")
            time.sleep(QUIET_WAIT)
            self.assertEqual(os.path.getsize(path), 0,
                             "output reached the file before the end")
            _, err = proc.communicate(b"7\n\n", timeout=TIMEOUT)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.communicate()
        with open(path, "rb") as f:
            content = f.read()
        self.assertNormalEnd(Outcome(proc.returncode, content, err),
                             PROMPTS + result_line(14))

    def test_regular_files_as_input_and_output(self):
        for data, expected in [(b"100\n7\n\n", PROMPTS + result_line(14)),
                               (b"3\n5\n", REFUSAL_OUTPUT),
                               (b"", REFUSAL_OUTPUT)]:
            with self.subTest(data=data):
                source = self.make_file(data, "in")
                sink = self.make_file(b"", "out")
                with open(source, "rb") as fin, open(sink, "wb") as fout:
                    outcome = run_program(stdin=fin, stdout=fout)
                with open(sink, "rb") as f:
                    self.assertNormalEnd(outcome._replace(out=f.read()),
                                         expected)

    def test_file_output_appends_at_the_file_position(self):
        sink = self.make_file(b"before\n")
        with open(sink, "ab") as fout:
            outcome = run_program(b"100\n7\n\n", stdout=fout)
        with open(sink, "rb") as f:
            self.assertNormalEnd(outcome._replace(out=f.read()),
                                 b"before\n" + PROMPTS + result_line(14))

    def test_input_arriving_in_small_pieces(self):
        for data, quotient in [(b"100\n7\n\n", 14),
                               (b"  100\r\n-7\r\n\r\n", -14),
                               (b"9223372036854775807\n$7FFFFFFF\n\n",
                                4294967298)]:
            with self.subTest(data=data):
                proc = subprocess.Popen(CONFIG.program, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
                try:
                    for i in range(len(data)):
                        if not feed(proc.stdin, data[i:i + 1]):
                            break
                        time.sleep(0.005)
                    out, err = proc.communicate(timeout=TIMEOUT)
                finally:
                    if proc.poll() is None:
                        proc.kill()
                        proc.communicate()
                self.assertNormalEnd(Outcome(proc.returncode, out, err),
                                     PROMPTS + result_line(quotient))

    def test_tokens_across_read_boundaries(self):
        # From a regular file the program's reads are full; shifting the
        # token over the first read's end checks refill and put-back there.
        for pad in range(120, 131):
            with self.subTest(pad=pad):
                source = self.make_file(b" " * pad + b"100 3\n7\n\n")
                with open(source, "rb") as fin:
                    outcome = run_program(stdin=fin)
                self.assertNormalEnd(outcome, PROMPTS + result_line(14))


# --------------------------------------------------------------------------

def a_probes(value):
    """Divisors that make the outcome tell the value of A."""
    if value >= 0:
        return [-1]                          # quotient is -A
    probes = []
    if value >= INT32_MIN:
        probes.append(value)                 # refused: A <= value
    if value - 1 >= INT32_MIN:
        probes.append(value - 1)             # quotient 0: A > value - 1
    if value < INT32_MIN:
        probes.append(INT32_MIN)
    return probes


BAD = None   # marks a token that must give code 106

# Tokens that are invalid at both widths.
INVALID_TOKENS = [
    b"12abc", b"1F", b"1e3", b"1.5", b"1,5", b"+-5", b"-+5", b"--5", b"++5",
    b"5-", b"$", b"-", b"+", b"- 5", b"x", b"X", b"0x", b"0X", b"-$", b"$-1",
    b"$+1", b"0x-5", b"$0x1", b"0$10", b"00x10", b"xx1", b"$$1", b"$G",
    b"0x1G", b"#5", b"5$", b"\xc0", b"1\xc0", b"\xd6\xe5", b"\x7f", b"1\xff",
    b"1" + b"0" * 39, b"0" * 32 + b"5", b"0" * 32 + b"\xc0",
    b"$" + b"0" * 31 + b"1",
    # The bytes just outside each class: ! (the first token byte), / and :
    # around 0 to 9, @ and G around A to F, ` and g around a to f.
    b"!", b"10!", b"!10", b"1/", b"1:", b"/", b":", b"$/", b"$:", b"$@",
    b"x1@", b"$`", b"0x1`", b"$g", b"X1g",
]


class Entry(ProgramTestCase):
    """The syntax and range of the A (64-bit) and B (32-bit) entries."""

    A_CASES = [
        (b"12", 12), (b"   12   ", 12), (b"\t12", 12), (b"+7", 7), (b"-0", 0),
        (b"0", 0), (b"00012", 12), (b"$1F", 31), (b"x1F", 31), (b"X1f", 31),
        (b"0x1F", 31), (b"0X1F", 31), (b"$abcDEF", 0xABCDEF), (b"+$10", 16),
        (b"-$10", -16), (b"-x10", -16), (b"-0x10", -16),
        (b"$FFFFFFFF", 4294967295), (b"-$FFFFFFFF", -4294967295),
        (b"$A", 10), (b"$F", 15), (b"$a", 10), (b"$f", 15), (b"$90", 144),
        (b"$ABCDEF", 0xABCDEF), (b"xabcdef", 0xABCDEF),
        (b"$0123456789ABCDEF", 0x0123456789ABCDEF),
        (b"0x0123456789abcdef", 0x0123456789ABCDEF), (b"0123456789", 123456789),
        (b"$100000000", 4294967296), (b"2147483647", 2147483647),
        (b"2147483648", 2147483648), (b"-2147483648", -2147483648),
        (b"-2147483649", -2147483649),
        (b"9223372036854775807", INT64_MAX),
        (b"-9223372036854775808", INT64_MIN),
        (b"-0009223372036854775808", INT64_MIN),
        (b"$7FFFFFFFFFFFFFFF", INT64_MAX), (b"$8000000000000000", INT64_MIN),
        (b"-$8000000000000000", INT64_MIN), (b"$FFFFFFFFFFFFFFFF", -1),
        (b"-$FFFFFFFFFFFFFFFF", 1), (b"$00000000FFFFFFFFFFFFFFFF", -1),
        (b"0" * 31 + b"7", 7), (b"0" * 32, 0), (b"-" + b"0" * 30 + b"9", -9),
        (b"9223372036854775808", BAD), (b"-9223372036854775809", BAD),
        (b"$10000000000000000", BAD), (b"99999999999999999999", BAD),
    ]

    B_CASES = [
        (b"12", 12), (b"  12  ", 12), (b"+7", 7), (b"-0", 0), (b"00012", 12),
        (b"$1F", 31), (b"x1F", 31), (b"X1f", 31), (b"0x1F", 31),
        (b"0X1F", 31), (b"-$10", -16), (b"$FFFFFFFF", -1),
        (b"$A", 10), (b"$F", 15), (b"$a", 10), (b"$f", 15), (b"$90", 144),
        (b"$ABCDEF", 0xABCDEF), (b"xabcdef", 0xABCDEF),
        (b"0XFEDCBA98", -19088744), (b"0123456789", 123456789),
        (b"-$FFFFFFFF", 1), (b"$80000000", INT32_MIN),
        (b"-$80000000", INT32_MIN), (b"$7FFFFFFF", INT32_MAX),
        (b"$000000000FFFFFFFF", -1), (b"2147483647", INT32_MAX),
        (b"-2147483648", INT32_MIN), (b"-0002147483648", INT32_MIN),
        (b"0" * 31 + b"3", 3), (b"0" * 32, 0),
        (b"$100000000", BAD), (b"2147483648", BAD), (b"-2147483649", BAD),
        (b"9223372036854775807", BAD), (b"-9223372036854775808", BAD),
        (b"$8000000000000000", BAD), (b"$FFFFFFFFFFFFFFFF", BAD),
        (b"4294967296", BAD),
    ]

    def test_a_entry(self):
        for token, value in self.A_CASES + [(t, BAD) for t in INVALID_TOKENS]:
            with self.subTest(token=token):
                if value is BAD:
                    outcome = run_program(entry_input(token, 1, ""))
                    self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A)
                    continue
                for b in a_probes(value):
                    self.assertDialogue(entry_input(token, b, ""), value, b)

    def test_b_entry(self):
        # With A the greatest 64-bit value the quotient tells B exactly.
        for token, value in self.B_CASES + [(t, BAD) for t in INVALID_TOKENS]:
            with self.subTest(token=token):
                data = entry_input(INT64_MAX, token, "")
                if value is BAD:
                    self.assertIoError(run_program(data), CODE_BAD_NUMBER,
                                       PROMPTS)
                else:
                    self.assertDialogue(data, INT64_MAX, value)

    def test_hexadecimal_a_then_a_short_b(self):
        # B's token is shorter than A's: what is left of A's bytes beyond
        # B's end must never be taken for a part of B.
        cases = [(b"0x10", 16, b"-", BAD), (b"0x5", 5, b"0", 0),
                 (b"$10", 16, b"-", BAD), (b"x10", 16, b"+", BAD),
                 (b"0x5", 5, b"-0", 0), (b"0x25", 37, b"05", 5),
                 (b"$FF", 255, b"$", BAD), (b"0x20", 32, b"0x", BAD)]
        for a_token, a, b_token, b in cases:
            with self.subTest(a=a_token, b=b_token):
                data = entry_input(a_token, b_token, "")
                if b is BAD:
                    self.assertIoError(run_program(data), CODE_BAD_NUMBER,
                                       PROMPTS)
                else:
                    self.assertDialogue(data, a, b)

    def test_token_of_32_bytes_ends_at_a_blank_or_line_end(self):
        zeros = b"0" * 32
        cases = [
            (zeros + b"\n-1\n\n", 0, -1),
            (zeros + b" 5\n-1\n\n", 0, -1),
            (zeros + b"\t5\n-1\n\n", 0, -1),
            (zeros + b"\r\n-1\r\n\r\n", 0, -1),
            (b"100\n" + b"0" * 31 + b"7", 100, 7),    # then end of input
            (b"5\n" + zeros, 5, 0),                   # B is 0
        ]
        for data, a, b in cases:
            with self.subTest(data=data):
                self.assertDialogue(data, a, b)

    def test_end_of_input_reads_as_zero(self):
        cases = [
            (b"12", 12, 0),             # B at end of input: division by zero
            (b"12\n", 12, 0),
            (b"-12", -12, 0),
            (b"-12\n\n\n   ", -12, 0),
        ]
        for data, a, b in cases:
            with self.subTest(data=data):
                self.assertDialogue(data, a, b)

    def test_byte_26_ends_input(self):
        cases = [
            (b"\x1a100\n7\n\n", 0, 0),
            (b"100\n\x1a7\n\n", 100, 0),
            (b"100\n   \x1a\n7\n\n", 100, 0),
            (b"100\x1a\n7\n\n", 100, 0),
            (b"-100\n7\x1a5\n\n", -100, 7),
            (b"1000\n7\n\x1a", 1000, 7),
        ]
        for data, a, b in cases:
            with self.subTest(data=data):
                self.assertDialogue(data, a, b)

    def test_control_bytes_separate_like_blanks(self):
        for sep in [b"\x00", b"\x01", b"\x0b", b"\x0c", b"\x1b", b"\x1f",
                    b" "]:
            with self.subTest(sep=sep):
                self.assertDialogue(sep + b"100" + sep + b"3\n" + sep + b"7"
                                    + sep + b"\n\n", 100, 7)


# --------------------------------------------------------------------------

def open_terminal():
    """A pseudo-terminal that passes the program's bytes as they are: no echo,
    no output processing, no signal keys; lines kept (Ctrl+D ends input)."""
    master, slave = pty.openpty()
    attrs = termios.tcgetattr(slave)
    attrs[0] &= ~(termios.ICRNL | termios.INLCR | termios.IGNCR
                  | termios.IXON | termios.ISTRIP)
    attrs[1] &= ~termios.OPOST
    attrs[3] &= ~(termios.ECHO | termios.ISIG | termios.IEXTEN)
    attrs[3] |= termios.ICANON
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    return master, slave


class Console(ProgramTestCase):
    """A pseudo-terminal as standard input and output; stderr a pipe.

    The locale names no UTF-8 (LC_ALL=C, LC_CTYPE and LANG unset), whatever
    the suite's own environment: the terminal gets the Windows-1251 bytes."""

    ENVIRONMENT = locale_environment(LC_ALL="C")

    def shown(self, output):
        """What the terminal receives for the program's output."""
        return output

    def setUp(self):
        self.posix_only("a pseudo-terminal cannot be handed to this target")
        master, slave = open_terminal()
        try:
            self.proc = subprocess.Popen(CONFIG.program, stdin=slave,
                                         stdout=slave, stderr=subprocess.PIPE,
                                         start_new_session=True,
                                         env=self.ENVIRONMENT)
        finally:
            os.close(slave)
        self.master = master
        self.seen = b""
        self.addCleanup(self.stop)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.proc.stderr.close()
        os.close(self.master)

    def read_some(self, timeout):
        """Read what the master has; b'' when nothing, None after the end."""
        readable, _, _ = select.select([self.master], [], [], timeout)
        if not readable:
            return b""
        try:
            data = os.read(self.master, 4096)
        except OSError as e:
            if e.errno == errno.EIO:       # every slave end is closed
                return None
            raise
        return data if data else None

    def expect(self, data):
        """The next bytes shown on the terminal are exactly those of `data`."""
        data = self.shown(data)
        start = len(self.seen)
        deadline = time.monotonic() + CONSOLE_TIMEOUT
        while len(self.seen) < start + len(data):
            left = deadline - time.monotonic()
            chunk = self.read_some(max(left, 0)) if left > 0 else b""
            if not chunk:
                break
            self.seen += chunk
        self.assertEqual(self.seen[start:], data)

    def expect_quiet(self):
        """Nothing more is shown for a while, and the program still runs."""
        chunk = self.read_some(QUIET_WAIT)
        self.assertIsNotNone(chunk, "program ended early")
        self.assertEqual(chunk, b"", "unexpected terminal output")
        self.assertIsNone(self.proc.poll(), "program ended early")

    def send(self, data):
        os.write(self.master, data)

    def finish(self):
        """Wait for the end; return (status, stderr); no more output."""
        status = wait_for(self.proc)
        rest = b""
        while True:
            chunk = self.read_some(0.05)
            if not chunk:
                break
            rest += chunk
        self.assertEqual(rest, b"", "terminal output after the expected end")
        return Outcome(status, self.seen, self.proc.stderr.read())

    def test_typical_session(self):
        self.expect(PROMPT_A)
        self.expect_quiet()
        self.send(b"100\n")
        self.expect(PROMPT_B)
        self.expect_quiet()
        self.send(b"7\n")
        self.expect(result_line(14))
        self.expect_quiet()            # waits for Enter
        self.send(b"\n")
        self.assertNormalEnd(self.finish(),
                             self.shown(PROMPTS + result_line(14)))

    def test_blank_lines_do_not_repeat_the_prompt(self):
        self.expect(PROMPT_A)
        self.send(b"\n   \n\t\n")
        self.expect_quiet()
        self.send(b"100\n")
        self.expect(PROMPT_B)
        self.send(b"\n\n  \n")
        self.expect_quiet()
        self.send(b"  -7  \n")
        self.expect(result_line(-14))
        self.send(b"any text\n")
        self.assertNormalEnd(self.finish(),
                             self.shown(PROMPTS + result_line(-14)))

    def test_rest_of_a_line_is_dropped_and_a_new_line_awaited(self):
        self.expect(PROMPT_A)
        self.send(b"10 3\n")
        self.expect(PROMPT_B)
        self.expect_quiet()            # the 3 is not taken as B
        self.send(b"2 9\n")
        self.expect(result_line(5))
        self.expect_quiet()            # the 9 does not end the final wait
        self.send(b"\n")
        self.assertNormalEnd(self.finish(),
                             self.shown(PROMPTS + result_line(5)))

    def test_refusal_then_wait_for_enter(self):
        self.expect(PROMPT_A)
        self.send(b"3\n")
        self.expect(PROMPT_B)
        self.send(b"5\n")
        self.expect(REFUSAL_TEXT + CRLF)
        self.expect_quiet()
        self.send(b"\r\n")
        self.assertNormalEnd(self.finish(), self.shown(REFUSAL_OUTPUT))

    def test_long_line_in_several_reads(self):
        self.expect(PROMPT_A)
        self.send(b" " * 300 + b"100" + b" junk" * 60 + b"\n")
        self.expect(PROMPT_B)
        self.send(b"7\n\n")
        self.expect(result_line(14))
        self.assertNormalEnd(self.finish(),
                             self.shown(PROMPTS + result_line(14)))

    def _end_of_input_typed(self, keys):
        self.expect(PROMPT_A)
        self.send(keys)
        self.expect(PROMPT_B + REFUSAL_TEXT + CRLF)
        self.assertNormalEnd(self.finish(), self.shown(REFUSAL_OUTPUT))

    def test_ctrl_z_line_ends_input(self):
        self._end_of_input_typed(b"\x1a\n")

    def test_end_of_file_key_ends_input(self):
        self._end_of_input_typed(b"\x04")

    def test_bad_entry_ends_with_report(self):
        self.expect(PROMPT_A)
        self.send(b"100\n")
        self.expect(PROMPT_B)
        self.send(b"7x\n")
        outcome = self.finish()
        origin = self.assertIoError(outcome, CODE_BAD_NUMBER,
                                    self.shown(PROMPTS))
        self.assertEqual(origin, reference_origin(self, "bad B"))

    def test_division_by_zero(self):
        self.expect(PROMPT_A)
        self.send(b"1\n")
        self.expect(PROMPT_B)
        self.send(b"0\n")
        self.assertDivByZero(self.finish(), self.shown(PROMPTS))


def run_on_terminal(data, env, stderr=subprocess.PIPE):
    """Run with standard output a pseudo-terminal and `data` on a stdin pipe;
    give the status, all that the terminal received and standard error."""
    master, slave = open_terminal()
    try:
        proc = subprocess.Popen(CONFIG.program, stdin=subprocess.PIPE,
                                stdout=slave,
                                stderr=slave if stderr is None else stderr,
                                start_new_session=True, env=env)
    finally:
        os.close(slave)
    seen = b""
    try:
        feed(proc.stdin, data)
        proc.stdin.close()
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            readable, _, _ = select.select([master], [], [], 0.5)
            if not readable:
                continue
            try:
                chunk = os.read(master, 4096)
            except OSError as e:
                if e.errno != errno.EIO:   # EIO: every slave end is closed
                    raise
                break
            if not chunk:
                break
            seen += chunk
        status = wait_for(proc)
        err = proc.stderr.read() if proc.stderr else b""
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        if proc.stderr:
            proc.stderr.close()
        os.close(master)
    return Outcome(status, seen, err)


class Utf8Terminal(Console):
    """The Console cases again at a terminal whose locale names UTF-8: the
    same dialogue with each text in UTF-8, still in one write; and which
    locale settings name UTF-8."""

    ENVIRONMENT = locale_environment(LC_ALL="C.UTF-8")

    def shown(self, output):
        return as_utf8(output)

    def test_texts_reach_the_terminal_in_utf8(self):
        for text, shown in [
                (PROMPT_A, "Введите число А= "),
                (PROMPT_B, "Введите число В= "),
                (RESULT_PREFIX, "Целочисленное деление А на В равно "),
                (REFUSAL_TEXT, "А должно быть больше В")]:
            self.assertEqual(self.shown(text), shown.encode("utf-8"))
        self.expect(PROMPT_A)
        self.assertEqual(self.seen, bytes.fromhex(
            "D092D0B2D0B5D0B4D0B8D182D0B520D187D0B8D181D0BBD0BE20D0903D20"))
        self.send(b"100\n7\n\n")
        self.expect(PROMPT_B + result_line(14))
        self.assertNormalEnd(self.finish(),
                             self.shown(PROMPTS + result_line(14)))

    # (LC_ALL, LC_CTYPE, LANG) with None for unset, and whether the terminal
    # gets UTF-8.
    LOCALES = [
        (("C.UTF-8", None, None), True, "the usual UTF-8 locale"),
        (("ru_RU.UTF-8", None, None), True, "a language and territory"),
        (("en_US.utf8", None, None), True, "the codeset as glibc lists it"),
        (("de_DE.Utf-8@euro", None, None), True, "any case; a modifier"),
        (("C.UTF8", None, None), True, "utf8 in capitals"),
        ((None, "UTF-8", None), True, "a name that is a codeset alone"),
        (("C", None, None), False, "the C locale"),
        (("POSIX", None, None), False, "the POSIX locale"),
        (("ru_RU.CP1251", None, None), False, "a Windows-1251 terminal"),
        (("ru_RU.KOI8-R", None, None), False, "another 8-bit codeset"),
        (("ru_RU", None, None), False, "no codeset"),
        (("en_US.UTF-16", None, None), False, "not UTF-8"),
        (("en_US.UTF-8x", None, None), False, "the whole codeset must match"),
        (("en_US.ISO-8859-1@utf8", None, None), False,
         "utf8 as a modifier names no codeset"),
        (("C", "C.UTF-8", "C.UTF-8"), False, "LC_ALL comes first"),
        (("C.UTF-8", "C", "C"), True, "LC_ALL comes first"),
        ((None, "C.UTF-8", "C"), True, "LC_CTYPE comes before LANG"),
        ((None, "C", "C.UTF-8"), False, "LC_CTYPE comes before LANG"),
        ((None, None, "ru_RU.UTF-8"), True, "LANG alone"),
        (("", "", "C.UTF-8"), True, "empty values are skipped"),
        (("", None, "ru_RU.CP1251"), False, "empty values are skipped"),
        ((None, None, None), False, "no locale at all"),
    ]

    def test_which_locales_name_utf8(self):
        for (lc_all, lc_ctype, lang), utf8, why in self.LOCALES:
            with self.subTest(LC_ALL=lc_all, LC_CTYPE=lc_ctype, LANG=lang,
                              why=why):
                variables = {name: value for name, value in
                             zip(LOCALE_VARIABLES, (lc_all, lc_ctype, lang))
                             if value is not None}
                outcome = run_on_terminal(b"100\n7\n\n",
                                          locale_environment(**variables))
                expected = PROMPTS + result_line(14)
                self.assertNormalEnd(outcome,
                                     as_utf8(expected) if utf8 else expected)

    def test_other_locale_variables_do_not_count(self):
        env = locale_environment(LC_MESSAGES="C.UTF-8", LC_NUMERIC="C.UTF-8",
                                 LANGUAGE="ru_RU.UTF-8")
        self.assertNormalEnd(run_on_terminal(b"3\n5\n", env), REFUSAL_OUTPUT)

    def test_piped_input_at_the_terminal_shows_one_line(self):
        # Input from a pipe is not echoed: the prompts and the result line
        # follow each other on the terminal.
        outcome = run_on_terminal(b"100\n7\n\n", self.ENVIRONMENT)
        self.assertNormalEnd(outcome, "Введите число А= Введите число В= "
                             "Целочисленное деление А на В равно 14\r\n"
                             .encode("utf-8"))

    def test_report_on_the_terminal_is_unchanged(self):
        # Standard error on the same terminal: the prompt in UTF-8, then the
        # report's own bytes.
        outcome = run_on_terminal(b"x\n", self.ENVIRONMENT, stderr=None)
        self.assertEqual(outcome.status, 1)
        prompt = as_utf8(PROMPT_A)
        self.assertTrue(outcome.out.startswith(prompt), outcome.out)
        report = outcome._replace(out=b"", err=outcome.out[len(prompt):])
        origin = self.assertIoError(report, CODE_BAD_NUMBER, b"")
        self.assertEqual(origin, reference_origin(self, "bad A"))


# --------------------------------------------------------------------------

class Report(ProgramTestCase):
    """The failure report on standard error and exit status 1."""

    def test_bad_a_entry(self):
        for data in [b"x\n7\n\n", b"12abc 5\n7\n\n", b"\n  $\n",
                     b"9223372036854775808", b"1.5\x1a"]:
            with self.subTest(data=data):
                origin = self.assertIoError(run_program(data),
                                            CODE_BAD_NUMBER, PROMPT_A)
                self.assertEqual(origin, reference_origin(self, "bad A"))

    def test_bad_b_entry(self):
        for data in [b"100\nx\n\n", b"100\n7,5 1\n\n", b"1\n2147483648",
                     b"-5\n$100000000\n"]:
            with self.subTest(data=data):
                origin = self.assertIoError(run_program(data),
                                            CODE_BAD_NUMBER, PROMPTS)
                self.assertEqual(origin, reference_origin(self, "bad B"))

    def test_division_by_zero(self):
        origins = set()
        for data in [b"1\n0\n\n", b"9223372036854775807\n-0\n", b"5\n$0\n",
                     b"7\n"]:
            with self.subTest(data=data):
                origins.add(self.assertDivByZero(run_program(data)))
        self.assertEqual(len(origins), 1, origins)
        origin = origins.pop()
        self.assertNotEqual(origin, reference_origin(self, "bad A"))
        self.assertNotEqual(origin, reference_origin(self, "bad B"))

    def test_each_statement_has_its_own_origin(self):
        bad_a = reference_origin(self, "bad A")
        bad_b = reference_origin(self, "bad B")
        self.assertNotEqual(bad_a, bad_b)
        self.assertRegex(bad_a, r"^[0-9A-F]{8}$")

    def test_origin_lies_in_the_function_that_failed(self):
        # The offset added to the program's base as linked is an address of
        # the program's own code: the position just after a call, so the
        # call's last byte, one before it, lies in the calling function.
        base, functions = program_layout()
        zero_divisor = self.assertDivByZero(run_program(b"1\n0\n\n"))
        cases = [("first prompt", reference_origin(self, "first prompt"),
                  ["RunDialogue"]),
                 ("bad A", reference_origin(self, "bad A"), ["RunDialogue"]),
                 ("bad B", reference_origin(self, "bad B"), ["RunDialogue"]),
                 ("normal end", reference_origin(self, "normal end"),
                  ["RunDialogue"]),
                 ("zero divisor", zero_divisor, ["RunDialogue", "Divide"]),
                 ("report step", reference_origin(self, "report step"),
                  ["ReportFailure"])]
        for what, origin, names in cases:
            with self.subTest(failure=what, origin=origin):
                address = base + int(origin, 16)
                holders = [name for name in names if name in functions
                           and functions[name][0] <= address - 1
                           < functions[name][1]]
                self.assertTrue(holders, "%s + %x = %x lies in none of %s: %s"
                                % (origin, base, address, names,
                                   {n: "%x-%x" % functions[n] for n in names
                                    if n in functions}))

    def test_origin_is_the_same_from_run_to_run(self):
        for data, stdout in [(b"x\n", PROMPT_A), (b"1\nx\n", PROMPTS)]:
            with self.subTest(data=data):
                origins = {self.assertIoError(run_program(data),
                                              CODE_BAD_NUMBER, stdout)
                           for _ in range(3)}
                self.assertEqual(len(origins), 1, origins)

    def test_exact_report_bytes(self):
        outcome = run_program(b"abc\n")
        origin = self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A)
        self.assertEqual(
            outcome.err,
            b"Exception EInOutError in module "
            + CONFIG.module_name.encode() + b" at " + origin.encode()
            + b".\r\nInvalid numeric input.\r\n\r\n")
        outcome = run_program(b"1\n0\n")
        origin = self.assertDivByZero(outcome)
        self.assertEqual(
            outcome.err,
            b"Exception EDivByZero in module "
            + CONFIG.module_name.encode() + b" at " + origin.encode()
            + b".\r\nDivision by zero.\r\n\r\n")

    def test_held_output_comes_before_the_report(self):
        # Standard output and error share one pipe: the order is visible.
        cases = [(b"x\n", PROMPT_A, "EInOutError", "Invalid numeric input"),
                 (b"1\nx\n", PROMPTS, "EInOutError", "Invalid numeric input"),
                 (b"1\n0\n", PROMPTS, "EDivByZero", "Division by zero")]
        for data, prompts, class_name, message in cases:
            with self.subTest(data=data):
                outcome = run_program(data, stderr=subprocess.STDOUT)
                self.assertTrue(outcome.out.startswith(prompts),
                                outcome.out)
                self.assertReport(outcome._replace(
                    err=outcome.out[len(prompts):]), class_name, message)

    def test_file_output_holds_prompts_written_so_far(self):
        for data, prompts in [(b"x\n", PROMPT_A), (b"1\nx\n", PROMPTS),
                              (b"1\n0\n", PROMPTS)]:
            with self.subTest(data=data):
                sink = self.make_file()
                with open(sink, "wb") as fout:
                    outcome = run_program(data, stdout=fout)
                with open(sink, "rb") as f:
                    self.assertEqual(f.read(), prompts)
                self.assertEqual(outcome.status, 1)
                self.assertIsNotNone(REPORT_RE.fullmatch(outcome.err),
                                     outcome.err)

    def _renamed_program(self, name):
        """Command that runs a copy of the program under another name.

        The program is the command's last word; what comes before it (an
        emulator: wine, qemu-user) runs the copy as it ran the program."""
        words = list(CONFIG.program)
        directory = self.make_tempdir()
        copy = os.path.join(directory, name)
        shutil.copy2(words[-1], copy)
        return words[:-1] + [copy], directory

    def test_module_name_follows_the_file_name(self):
        name = "other-name.exe" if CONFIG.target == "windows" else "other-name"
        argv, directory = self._renamed_program(name)
        outcome = run_program(b"x\n", argv=argv)
        self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A, module=name)
        outcome = run_program(b"1\n0\n", argv=argv, cwd="/")
        self.assertReport(outcome, "EDivByZero", "Division by zero", PROMPTS,
                          module=name)
        if CONFIG.target == "posix":
            outcome = run_program(b"x\n", argv=argv[:-1] + ["./" + name],
                                  cwd=directory)
            self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A,
                               module=name)
            # Started through a symbolic link, the report names the link:
            # the file it was started as, not the file the link leads to.
            link = os.path.join(directory, "linked-name")
            os.symlink(argv[-1], link)
            outcome = run_program(b"x\n", argv=argv[:-1] + [link])
            self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A,
                               module="linked-name")

    def test_control_bytes_in_the_module_name_show_as_question_marks(self):
        # A file name is the one text of the report that is not the
        # program's own: one that holds CR LF could write a report line of
        # its choosing, and ESC or BEL would act on the terminal. Bytes 0 to
        # 31 and 127 show as "?"; every other byte is kept, so a UTF-8 name
        # keeps its letters.
        if CONFIG.target == "windows":
            self.skipTest("a Windows file name cannot hold control bytes")
        cases = [
            (b"forged\r\nException EDivByZero in module x at 00000000.\r\n"
             b"\x1b]0;title\x07\x1b[2J\n",
             b"forged??Exception EDivByZero in module x at 00000000.??"
             b"?]0;title??[2J?"),
            (b"\x01\x1f \x7e\x7f\x80\xff \xd0\xb8\xd0\xbc\xd1\x8f\t\x0b",
             b"?? ~?\x80\xff \xd0\xb8\xd0\xbc\xd1\x8f??"),
        ]
        for name, shown in cases:
            with self.subTest(name=name):
                argv, _ = self._renamed_program(os.fsdecode(name))
                outcome = run_program(b"x\n", argv=argv)
                self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A,
                                   module=shown.decode("latin-1"))

    def test_module_name_from_a_path_of_more_than_300_characters(self):
        # Longer than a Windows path of old (260 characters): the report
        # still names the file after the path's last separator.
        directory = self.make_tempdir()
        while len(directory) <= 300:
            directory = os.path.join(directory, "a-folder-whose-name-has-32-bytes")
        os.makedirs(directory)
        name = os.path.basename(CONFIG.program[-1])
        copy = os.path.join(directory, name)
        shutil.copy2(CONFIG.program[-1], copy)
        outcome = run_program(b"x\n", argv=CONFIG.program[:-1] + [copy])
        self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A, module=name)

    def test_module_name_independent_of_working_directory(self):
        for cwd in ["/", self.make_tempdir()]:
            with self.subTest(cwd=cwd):
                outcome = run_program(b"x\n", cwd=cwd)
                self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A)


# --------------------------------------------------------------------------

class Faults(ProgramTestCase):
    """Closed, refused and unusual standard streams."""

    NORMAL_INPUT = b"100\n7\n\n"

    def test_first_prompt_refused(self):
        # Output to a character device is delivered at once, so the first
        # prompt's own statement fails; all these share that origin.
        cases = [("/dev/full", os.O_WRONLY, ERR_DISK_FULL),
                 ("/dev/null", os.O_RDONLY, ERR_ACCESS_DENIED)]
        origins = set()
        for path, flags, code in cases:
            with self.subTest(stdout=path, flags=flags):
                if not os.path.exists(path):
                    self.skipTest(path + " is missing")
                fd = self.open_fd(path, flags)
                outcome = run_program(self.NORMAL_INPUT, stdout=fd)
                origins.add(self.assertIoError(outcome, code, b""))
        if CONFIG.target == "posix":
            with self.subTest(stdout="closed"):
                outcome = run_program(self.NORMAL_INPUT, stdout=None,
                                      preexec_fn=close_fd_in_child(1))
                origins.add(self.assertIoError(outcome, CODE_NO_OUTPUT, b""))
        self.assertEqual(len(origins), 1, origins)
        self.assertNotIn(reference_origin(self, "bad A"), origins)

    def test_dev_null_output_works(self):
        fd = self.open_fd(os.devnull, os.O_WRONLY)
        outcome = run_program(self.NORMAL_INPUT, stdout=fd)
        self.assertNormalEnd(outcome, b"")
        outcome = run_program(b"x\n", stdout=fd)
        self.assertIoError(outcome, CODE_BAD_NUMBER, b"")

    def test_refused_read_of_a_entry(self):
        directory = self.make_tempdir()
        write_only = self.make_file(b"100\n7\n\n")
        cases = [("directory", directory, os.O_RDONLY | os.O_DIRECTORY,
                  ERR_INVALID_FUNCTION),
                 ("write-only file", write_only, os.O_WRONLY,
                  ERR_ACCESS_DENIED)]
        for what, path, flags, code in cases:
            with self.subTest(stdin=what):
                fd = self.open_fd(path, flags)
                outcome = run_program(stdin=fd)
                origin = self.assertIoError(outcome, code, PROMPT_A)
                self.assertEqual(origin, reference_origin(self, "bad A"))

    def test_stdin_closed(self):
        self.posix_only("closed descriptors cannot be handed to this target")
        outcome = run_program(stdin=None, preexec_fn=close_fd_in_child(0))
        origin = self.assertIoError(outcome, CODE_NO_INPUT, PROMPT_A)
        self.assertEqual(origin, reference_origin(self, "bad A"))

    def test_stdin_and_stdout_closed(self):
        self.posix_only("closed descriptors cannot be handed to this target")

        def close_both():
            os.close(0)
            os.close(1)
        outcome = run_program(stdin=None, stdout=None, preexec_fn=close_both)
        self.assertIoError(outcome, CODE_NO_OUTPUT, b"")

    def test_stdout_pipe_without_reader(self):
        # SIGPIPE is at its default in the child: the program must not die
        # of it but report the refused delivery.
        cases = [(self.NORMAL_INPUT, "normal end"), (b"", "normal end"),
                 (b"3\n5\n", "normal end"),
                 (b"x\n", "report step"), (b"1\nx\n", "report step"),
                 (b"1\n0\n", "report step")]
        origins = {}
        for data, where in cases:
            with self.subTest(data=data):
                outcome = run_with_reader_gone(data, "stdout")
                origins.setdefault(where, set()).add(
                    self.assertIoError(outcome, ERR_NO_DATA))
        self.assertEqual(len(origins["normal end"]), 1, origins)
        self.assertEqual(origins["report step"],
                         {reference_origin(self, "report step")})
        self.assertNotIn(reference_origin(self, "bad A"),
                         origins["report step"])

    def test_stdout_read_only_file(self):
        # Held output is refused only when it is finally delivered.
        cases = [(self.NORMAL_INPUT, "normal end"), (b"", "normal end"),
                 (b"x\n", "report step"), (b"1\n0\n", "report step")]
        origins = {}
        for data, where in cases:
            with self.subTest(data=data):
                path = self.make_file()
                fd = self.open_fd(path, os.O_RDONLY)
                outcome = run_program(data, stdout=fd)
                origins.setdefault(where, set()).add(
                    self.assertIoError(outcome, ERR_ACCESS_DENIED))
                self.assertEqual(os.path.getsize(path), 0)
        self.assertEqual(len(origins["normal end"]), 1, origins)
        self.assertEqual(origins["report step"],
                         {reference_origin(self, "report step")})

    def _run_with_file_size_limit(self, data, stream, limit, ignore_signal):
        """Run with `stream` ("stdout" or "stderr") a regular file under a
        file-size limit of `limit` bytes; the outcome and what the file
        holds."""
        path = self.make_file()
        with open(path, "wb") as sink:
            outcome = run_program(
                data, **{stream: sink},
                preexec_fn=limit_file_size(limit, ignore_signal))
        with open(path, "rb") as f:
            return outcome, f.read()

    def test_file_size_limit(self):
        # A regular file as standard output under a file-size limit: the
        # write that reaches the limit takes what fits, and the one after it
        # is refused (EFBIG; SIGXFSZ ignored, so the program is not killed).
        # A write that takes a single byte is continued like any other.
        output = PROMPTS + result_line(14)
        cases = [(0, self.NORMAL_INPUT, "normal end"),
                 (1, self.NORMAL_INPUT, "normal end"),
                 (len(output) - 1, self.NORMAL_INPUT, "normal end"),
                 (len(output), self.NORMAL_INPUT, None),
                 (0, b"x\n", "report step"),
                 (1, b"x\n", "report step")]
        if CONFIG.target == "windows":
            # The limit binds every process started under it: the wine
            # server must be up before, not started by the limited run.
            run_program(self.NORMAL_INPUT)
        for limit, data, where in cases:
            with self.subTest(limit=limit, data=data):
                outcome, written = self._run_with_file_size_limit(
                    data, "stdout", limit, ignore_signal=True)
                if where is None:
                    self.assertNormalEnd(outcome._replace(out=written),
                                         output)
                    continue
                expected = output if data == self.NORMAL_INPUT else PROMPT_A
                self.assertEqual(written, expected[:limit])
                origin = self.assertIoError(outcome, ERR_FILE_TOO_LARGE)
                self.assertEqual(origin, reference_origin(self, where))

    def test_file_size_limit_with_the_signal_at_its_default(self):
        # SIGXFSZ at its default action, as a shell leaves it for the
        # programs it starts: a write past the limit would kill the program
        # with no report unless the program keeps the signal from itself. Then
        # standard output's delivery is refused (EFBIG) and reported, with
        # the bytes that fit kept; a report that does not fit in standard
        # error's file is cut short there, and the status is still 1.
        if CONFIG.target == "windows":
            self.skipTest("SIGXFSZ goes to wine's own process, which dies of "
                          "it: the Windows program has no signal to set")
        output = PROMPTS + result_line(14)
        for limit, data, where in [(0, self.NORMAL_INPUT, "normal end"),
                                   (len(output) - 1, self.NORMAL_INPUT,
                                    "normal end"),
                                   (1, b"x\n", "report step")]:
            with self.subTest(stream="stdout", limit=limit, data=data):
                outcome, written = self._run_with_file_size_limit(
                    data, "stdout", limit, ignore_signal=False)
                expected = output if data == self.NORMAL_INPUT else PROMPT_A
                self.assertEqual(written, expected[:limit])
                origin = self.assertIoError(outcome, ERR_FILE_TOO_LARGE)
                self.assertEqual(origin, reference_origin(self, where))
        report = run_program(b"x\n")
        self.assertIoError(report, CODE_BAD_NUMBER, PROMPT_A)
        # The report goes out in two writes: its lines, then the closing
        # line end.
        for limit in [0, 10, len(report.err) - 2, len(report.err) - 1]:
            with self.subTest(stream="stderr", limit=limit):
                outcome, written = self._run_with_file_size_limit(
                    b"x\n", "stderr", limit, ignore_signal=False)
                self.assertEqual(written, report.err[:limit])
                self.assertEqual(outcome.out, PROMPT_A)
                self.assertEqual(outcome.status, 1,
                                 describe_status(outcome.status))

    def test_terminal_whose_other_side_has_closed(self):
        # Writing to a terminal whose master side has closed, and reading
        # from a master whose terminal side has closed, fail with EIO.
        cases = [("stdout", b"", "first prompt"), ("stdin", PROMPT_A, "bad A")]
        for stream, stdout, where in cases:
            with self.subTest(stream=stream):
                master, slave = pty.openpty()
                kept, closed = (slave, master) if stream == "stdout" else (
                    master, slave)
                os.close(closed)
                try:
                    if stream == "stdout":
                        outcome = run_program(self.NORMAL_INPUT, stdout=kept)
                    else:
                        outcome = run_program(stdin=kept)
                finally:
                    os.close(kept)
                origin = self.assertIoError(outcome, ERR_IO_DEVICE, stdout)
                self.assertEqual(origin, reference_origin(self, where))

    def test_input_is_read_128_bytes_at_a_time(self):
        # Standard input a regular file, shared with this process: where its
        # position stands after the run tells how much the program read. What
        # lies beyond the reads that the dialogue needed stays for whoever
        # reads next.
        cases = [(self.NORMAL_INPUT + b"z" * 300, 128),
                 (b" " * 130 + self.NORMAL_INPUT + b"z" * 300, 256),
                 (b" " * 250 + b"100\n7\n" + b" " * 10 + b"\n" + b"z" * 300,
                  384),
                 (self.NORMAL_INPUT, len(self.NORMAL_INPUT))]
        for data, position in cases:
            with self.subTest(size=len(data), position=position):
                fd = self.open_fd(self.make_file(data), os.O_RDONLY)
                outcome = run_program(stdin=fd)
                self.assertNormalEnd(outcome, PROMPTS + result_line(14))
                self.assertEqual(os.lseek(fd, 0, os.SEEK_CUR), position)

    def test_stderr_unusable(self):
        # A report that cannot be written changes nothing else.
        cases = [("closed", None), ("pipe without reader", "pipe")]
        for what, kind in cases:
            for data, stdout, status in [(b"x\n", PROMPT_A, 1),
                                         (b"1\n0\n", PROMPTS, 1),
                                         (self.NORMAL_INPUT,
                                          PROMPTS + result_line(14), 0)]:
                with self.subTest(stderr=what, data=data):
                    if kind is None:
                        self.posix_only("closed descriptors cannot be "
                                        "handed to this target")
                        outcome = run_program(data, stderr=None,
                                              preexec_fn=close_fd_in_child(2))
                    else:
                        outcome = run_with_reader_gone(data, "stderr")
                    self.assertEqual(outcome.out, stdout)
                    self.assertEqual(outcome.status, status,
                                     describe_status(outcome.status))

    def test_non_blocking_stdin(self):
        r, w = os.pipe()
        try:
            os.set_blocking(r, False)
            proc = subprocess.Popen(CONFIG.program, stdin=r,
                                    stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE)
        finally:
            os.close(r)
        try:
            for piece in [b"10", b"0\n7\n", b"\n"]:
                time.sleep(0.1)
                if not feed(w, piece):
                    break
            os.close(w)
            w = None
            out, err = proc.communicate(timeout=TIMEOUT)
        finally:
            if w is not None:
                os.close(w)
            if proc.poll() is None:
                proc.kill()
                proc.communicate()
        self.assertNormalEnd(Outcome(proc.returncode, out, err),
                             PROMPTS + result_line(14))


    def test_non_blocking_stdout_full_for_a_while(self):
        # Standard output a non-blocking pipe that is full before the program
        # writes: its delivery waits for room, and goes out whole once the
        # pipe is drained, rather than failing.
        self.posix_only("a non-blocking pipe reaches this target otherwise")
        r, w = os.pipe()
        os.set_blocking(w, False)
        filled = fill_pipe(w)
        try:
            proc = subprocess.Popen(CONFIG.program, stdin=subprocess.PIPE,
                                    stdout=w, stderr=subprocess.PIPE)
        finally:
            os.close(w)
        try:
            feed(proc.stdin, self.NORMAL_INPUT)
            proc.stdin.close()
            time.sleep(QUIET_WAIT)
            self.assertIsNone(proc.poll(),
                              "the program ended although it had no room")
            received = read_to_end(r)
            status = wait_for(proc)
            err = proc.stderr.read()
        finally:
            os.close(r)
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            proc.stderr.close()
        self.assertEqual(received[:filled], b"f" * filled)
        self.assertNormalEnd(Outcome(status, received[filled:], err),
                             PROMPTS + result_line(14))

    # How long the program waits for its stream while poll cannot be used.
    NO_POLL_WAIT = 1.0

    def test_wait_that_cannot_poll_does_not_spin(self):
        # With no descriptor allowed (RLIMIT_NOFILE 0) poll fails (EINVAL) for
        # as long as a non-blocking stream has to wait: the program must then
        # pause between its tries rather than spin, and still go on when the
        # data or the room comes. A spin takes a whole CPU for the whole wait;
        # the CPU time that the program used tells the two apart.
        self.posix_only("the wait for a non-blocking stream is the POSIX "
                        "program's; under wine the program's process needs "
                        "descriptors to reach the wine server")
        for stream in ["stdin", "stdout"]:
            with self.subTest(stream=stream):
                outcome, cpu = self._wait_without_descriptors(stream)
                self.assertNormalEnd(outcome, PROMPTS + result_line(14))
                self.assertLess(cpu, self.NO_POLL_WAIT / 4,
                                "%.2f s of CPU in a run that waited %.1f s"
                                % (cpu, self.NO_POLL_WAIT))

    def _wait_without_descriptors(self, stream):
        """The normal dialogue with `stream` ("stdin" or "stdout") a
        non-blocking pipe that has no data (or no room) for NO_POLL_WAIT
        seconds while RLIMIT_NOFILE is 0; its outcome and CPU time.

        The limit is set on the running program once it has read its first
        line, after what an emulator or a sanitizer's run-time opens at the
        start, and lifted before the wait ends, so that the run ends as it
        always does."""
        r, w = os.pipe()
        filled = 0
        if stream == "stdin":
            os.set_blocking(r, False)
            ends = dict(stdin=r, stdout=subprocess.PIPE)
        else:
            os.set_blocking(w, False)
            filled = fill_pipe(w)
            ends = dict(stdin=subprocess.PIPE, stdout=w)
        try:
            proc = subprocess.Popen(CONFIG.program, stderr=subprocess.PIPE,
                                    **ends)
        finally:
            os.close(r if stream == "stdin" else w)
        try:
            to_program = w if stream == "stdin" else proc.stdin.fileno()
            os.write(to_program, b"100\n")
            wait_until_read(to_program)
            # The soft limit alone: a lowered hard limit could not be
            # raised again.
            limits = resource.prlimit(proc.pid, resource.RLIMIT_NOFILE)
            resource.prlimit(proc.pid, resource.RLIMIT_NOFILE, (0, limits[1]))
            # Standard input waits for the final line; standard output, given
            # all of the input, waits for room to deliver the dialogue.
            os.write(to_program, b"7\n" if stream == "stdin" else b"7\n\n")
            time.sleep(self.NO_POLL_WAIT)
            resource.prlimit(proc.pid, resource.RLIMIT_NOFILE, limits)
            if stream == "stdin":
                os.write(w, b"\n")
                status, cpu = wait_with_cpu_time(proc)
                out = proc.stdout.read()
            else:
                received = read_to_end(r)
                status, cpu = wait_with_cpu_time(proc)
                self.assertEqual(received[:filled], b"f" * filled)
                out = received[filled:]
            return Outcome(status, out, proc.stderr.read()), cpu
        finally:
            os.close(w if stream == "stdin" else r)
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            for pipe in (proc.stdin, proc.stdout, proc.stderr):
                if pipe:
                    pipe.close()


# --------------------------------------------------------------------------

GROUPS = [Dialogue, Entry, Console, Utf8Terminal, Report, Faults]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True,
                        help="command that runs the program")
    parser.add_argument("--module-name",
                        help="file name the failure report must show")
    parser.add_argument("--target", choices=["posix", "windows"],
                        default="posix")
    parser.add_argument("--binary",
                        help="the program's file, for its symbols "
                             "(default: the command's last word)")
    parser.add_argument("--nm", default="",
                        help="nm for the program's symbols")
    parser.add_argument("--readelf", default="",
                        help="readelf for an ELF program's load segments")
    parser.add_argument("--objdump", default="",
                        help="objdump for a PE program's image base")
    parser.add_argument("-v", "--verbose", action="store_true")
    parser.add_argument("patterns", nargs="*",
                        help="test name patterns, as unittest's -k")
    options = parser.parse_args(argv)

    CONFIG.program = shlex.split(options.program)
    if not CONFIG.program:
        parser.error("--program is empty")
    # Some tests run from another directory: anchor relative paths here.
    CONFIG.program = [os.path.abspath(word)
                      if os.sep in word and os.path.exists(word) else word
                      for word in CONFIG.program]
    CONFIG.target = options.target
    CONFIG.binary = options.binary or CONFIG.program[-1]
    CONFIG.nm = options.nm
    CONFIG.readelf = options.readelf
    CONFIG.objdump = options.objdump
    CONFIG.module_name = (options.module_name
                          or re.split(r"[\\/]", CONFIG.program[-1])[-1])

    loader = unittest.TestLoader()
    if options.patterns:
        loader.testNamePatterns = [p if "*" in p else "*%s*" % p
                                   for p in options.patterns]
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(group)
                               for group in GROUPS)
    if suite.countTestCases() == 0:
        print("no test matches %s" % " ".join(options.patterns),
              file=sys.stderr)
        return 2
    result = unittest.TextTestRunner(
        verbosity=2 if options.verbose else 1).run(suite)
    # A test that could not run says why, in every run.
    for test, reason in result.skipped:
        print("skipped %s: %s" % (test.id().split(".", 1)[-1], reason))
    if CONFIG.target == "windows":
        print("runs lost to wine and run again: %d" % len(WINE_LOST_RUNS))
        for argv, outcome in WINE_LOST_RUNS:
            print("  %s: %s, stderr %r" % (" ".join(argv[-1:]),
                                           describe_status(outcome.status),
                                           outcome.err[:200]))
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
