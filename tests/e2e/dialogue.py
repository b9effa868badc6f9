"""Whole runs of the dialogue with standard input and output as pipes and
files: its outcomes, its handling of lines, its delivery of output."""

import os
import subprocess
import time

from harness.environment import locale_environment
from harness.process import run_program
from harness.terminal import open_terminal
from oracle import (CRLF, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN,
                    PROMPTS, REFUSAL_OUTPUT, RESULT_PREFIX, entry_input,
                    result_line)
from program_case import ProgramTestCase
from streams import QUIET_WAIT, feed, quiet_for
from traced import traced_run, written_to

UTF8_LOCALE = locale_environment(LC_ALL="C.UTF-8", LC_CTYPE="C.UTF-8",
                                 LANG="C.UTF-8")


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

    def test_input_without_entries_reads_both_as_zero(self):
        for data in [b"", b"\n", b"  \n\n\t\r\n   ", b"\r\n" * 300]:
            with self.subTest(data=data[:20]):
                outcome = run_program(data)
                self.assertNormalEnd(outcome, REFUSAL_OUTPUT)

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
        # A character device that is no terminal, as a terminal is one: what
        # reaches it is seen in the program's writes.
        for device in ["/dev/null", "/dev/zero"]:
            with self.subTest(stdout=device, seen="by strace"):
                self.posix_only("the Windows program never writes UTF-8 "
                                "itself: the console shows its bytes")
                fd = self.open_fd(device, os.O_WRONLY)
                outcome, calls = traced_run(self, data, stdout=fd,
                                            env=UTF8_LOCALE)
                self.assertNormalEnd(outcome._replace(out=written_to(calls, 1)),
                                     expected)
        with self.subTest(stdin="terminal", stdout="pipe"):
            self.wine_cannot("a pseudo-terminal reaches the Windows program "
                             "through wine's console emulation")
            master, slave = open_terminal()
            self.keep(master)
            try:
                run = self.start(stdin=slave, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, env=UTF8_LOCALE,
                                 start_new_session=True)
            finally:
                os.close(slave)
            os.write(master, data)
            self.assertNormalEnd(run.communicate(), expected)

    def test_locale_does_not_change_digits(self):
        env = dict(os.environ, LC_ALL="de_DE.UTF-8", LANG="ru_RU.CP1251",
                   LC_NUMERIC="en_US.UTF-8")
        outcome = run_program(entry_input(INT64_MAX, -1, ""), env=env)
        self.assertNormalEnd(outcome,
                             PROMPTS + result_line(-INT64_MAX))

    def test_pipe_output_is_held_until_the_end(self):
        run = self.start(stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)
        feed(run.proc.stdin, b"100\n")
        self.assertTrue(quiet_for(run.proc.stdout.fileno(), QUIET_WAIT),
                        "output reached the pipe before the end")
        self.assertIsNone(run.proc.poll(), "program ended without B")
        self.assertNormalEnd(run.communicate(b"7\n\n"),
                             PROMPTS + result_line(14))

    def test_file_output_is_written_at_the_end(self):
        path = self.make_file()
        with open(path, "wb") as sink:
            run = self.start(stdin=subprocess.PIPE, stdout=sink,
                             stderr=subprocess.PIPE)
        feed(run.proc.stdin, b"100\n")
        time.sleep(QUIET_WAIT)
        self.assertEqual(os.path.getsize(path), 0,
                         "output reached the file before the end")
        outcome = run.communicate(b"7\n\n")
        with open(path, "rb") as f:
            self.assertNormalEnd(outcome._replace(out=f.read()),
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
                run = self.start(stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
                for i in range(len(data)):
                    if not feed(run.proc.stdin, data[i:i + 1]):
                        break
                    time.sleep(0.005)
                self.assertNormalEnd(run.communicate(),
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
