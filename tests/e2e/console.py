"""The dialogue at a terminal: a pseudo-terminal as standard input and
output, in a locale that names a codeset other than UTF-8."""

import os
import subprocess
import time

from harness.environment import locale_environment
from harness.process import Outcome
from harness.terminal import open_terminal, read_some, read_until_closed
from oracle import (CODE_BAD_NUMBER, CRLF, PROMPT_A, PROMPT_B, PROMPTS,
                    REFUSAL_OUTPUT, REFUSAL_TEXT, result_line)
from origins import reference_origin
from program_case import ProgramTestCase
from streams import QUIET_WAIT

CONSOLE_TIMEOUT = 10  # guard while waiting for terminal output, seconds


class Console(ProgramTestCase):
    """A pseudo-terminal as standard input and output; stderr a pipe.

    The locale names Windows-1251 (LC_ALL=ru_RU.CP1251, LC_CTYPE and LANG
    unset), whatever the suite's own environment: the terminal gets the
    program's bytes. The program loads no locale, so this one need not exist
    here."""

    ENVIRONMENT = locale_environment(LC_ALL="ru_RU.CP1251")

    def shown(self, output):
        """What the terminal receives for the program's output."""
        return output

    def setUp(self):
        self.wine_cannot("a pseudo-terminal reaches the Windows program through "
                         "wine's console emulation, which adds escape sequences "
                         "of its own (tests/screen looks at that console)")
        self.master, slave = open_terminal()
        self.keep(self.master)
        try:
            self.running = self.start(stdin=slave, stdout=slave,
                                      stderr=subprocess.PIPE,
                                      start_new_session=True,
                                      env=self.ENVIRONMENT)
        finally:
            os.close(slave)
        self.seen = b""

    def expect(self, data):
        """The next bytes shown on the terminal are those of the program's
        output `data`, as this terminal gets it."""
        self.expect_bytes(self.shown(data))

    def expect_bytes(self, data):
        """The next bytes that reach the terminal are exactly `data`."""
        start = len(self.seen)
        deadline = time.monotonic() + CONSOLE_TIMEOUT
        while len(self.seen) < start + len(data):
            left = deadline - time.monotonic()
            chunk = read_some(self.master, left) if left > 0 else b""
            if not chunk:
                break
            self.seen += chunk
        self.assertEqual(self.seen[start:], data)

    def expect_quiet(self):
        """Nothing more is shown for a while, and the program still runs."""
        chunk = read_some(self.master, QUIET_WAIT)
        self.assertIsNotNone(chunk, "program ended early")
        self.assertEqual(chunk, b"", "unexpected terminal output")
        self.assertIsNone(self.running.proc.poll(), "program ended early")

    def send(self, data):
        os.write(self.master, data)

    def finish(self):
        """Wait for the end; return its outcome, with all that the terminal
        was shown; no more output may come."""
        status = self.running.wait()
        self.assertEqual(read_until_closed(self.master), b"",
                         "terminal output after the expected end")
        return Outcome(status, self.seen, self.running.proc.stderr.read())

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
