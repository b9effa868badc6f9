"""The base of the end-to-end groups: files and descriptors that a case
needs, the program started for a case, and the checks of its outcome."""

import os
import shutil
import tempfile

from harness.case import SuiteTestCase
from harness.config import CONFIG
from harness.failure_report import read_report
from harness.process import Run, describe_status, run_program
from oracle import (PROMPTS, WINDOWS_ALTERNATIVES, expected_dialogue,
                    io_message)

# How long a case keeps a stream without data or without room while the
# program waits for it, in seconds.
STALL = 2.0


class ProgramTestCase(SuiteTestCase):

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
        return self.keep(os.open(path, flags))

    def keep(self, fd):
        """`fd`, closed when the case ends."""
        self.addCleanup(os.close, fd)
        return fd

    def start(self, argv=None, **popen_arguments):
        """The program (or `argv`) started for a case that works with it
        while it runs; ended, should it still run, when the case ends."""
        run = Run(argv or CONFIG.program, **popen_arguments)
        self.addCleanup(run.end)
        return run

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
        report = read_report(outcome.err)
        self.assertIsNotNone(report, "malformed failure report: %r"
                             % outcome.err)
        self.assertEqual(report.class_name, class_name)
        self.assertEqual(report.module, module or CONFIG.module_name)
        self.assertEqual(report.message, message + ".")
        return report.origin

    def assertIoError(self, outcome, code, stdout=None, module=None):
        """Check an EInOutError report for `code`; return the origin."""
        if CONFIG.target == "windows" and code in WINDOWS_ALTERNATIVES:
            report = read_report(outcome.err)
            for alternative in WINDOWS_ALTERNATIVES[code]:
                if report and report.message == io_message(alternative) + ".":
                    code = alternative
        return self.assertReport(outcome, "EInOutError", io_message(code),
                                 stdout, module)

    def assertDivByZero(self, outcome, stdout=PROMPTS):
        return self.assertReport(outcome, "EDivByZero", "Division by zero",
                                 stdout)

    def assertDialogue(self, data, a, b):
        """Run with `data` as input, expecting the outcome for A = a and
        B = b (either may be BAD)."""
        expected = expected_dialogue(a, b)
        outcome = run_program(data)
        if expected.failure is None:
            self.assertNormalEnd(outcome, expected.out)
        else:
            self.assertReport(outcome, *expected.failure, expected.out)

    def assertDidNotSpin(self, cpu):
        """A run that waited STALL seconds for its stream used the CPU for a
        fraction of that: a spin takes a whole CPU for the whole wait."""
        with self.subTest(check="CPU time of the wait"):
            self.posix_only("the wait for a non-blocking stream is the POSIX "
                            "program's: under wine it is wine's")
            self.assertLess(cpu, STALL / 4, "%.2f s of CPU in a run that "
                            "waited %.1f s" % (cpu, STALL))
