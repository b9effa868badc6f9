"""The dialogue at a terminal whose locale names UTF-8, or names no codeset
at all, and which locale settings give UTF-8."""

import os
import subprocess

from harness.config import CONFIG
from harness.environment import LOCALE_VARIABLES, locale_environment
from harness.process import Run
from harness.terminal import open_terminal, read_until_closed
from oracle import (CODE_BAD_NUMBER, PROMPT_A, PROMPT_A_LETTERS,
                    PROMPT_B_LETTERS, PROMPTS, REFUSAL_LETTERS, REFUSAL_OUTPUT,
                    RESULT_PREFIX_LETTERS, as_utf8, result_line)
from console import Console
from origins import reference_origin
from streams import feed


def run_on_terminal(data, env, stderr=subprocess.PIPE):
    """Run with standard output a pseudo-terminal and `data` on a stdin pipe;
    give the status, all that the terminal received and standard error
    (None: standard error on the terminal as well)."""
    master, slave = open_terminal()
    try:
        try:
            run = Run(CONFIG.program, stdin=subprocess.PIPE, stdout=slave,
                      stderr=slave if stderr is None else stderr,
                      start_new_session=True, env=env)
        finally:
            os.close(slave)
        with run:
            feed(run.proc.stdin, data)
            run.proc.stdin.close()
            seen = read_until_closed(master)
            return run.outcome(run.wait())._replace(out=seen)
    finally:
        os.close(master)


class Utf8Terminal(Console):
    """The Console cases again at a terminal whose locale names UTF-8: the
    same dialogue with each text in UTF-8, still in one write; and which
    locale settings name UTF-8."""

    ENVIRONMENT = locale_environment(LC_ALL="C.UTF-8")

    def shown(self, output):
        return as_utf8(output)

    def test_texts_reach_the_terminal_in_utf8(self):
        # As the terminal must show them, spelled in letters rather than
        # converted from the program's bytes: each prompt before anything is
        # typed, then the result line.
        self.expect_bytes(PROMPT_A_LETTERS.encode("utf-8"))
        self.expect_quiet()
        self.send(b"100\n")
        self.expect_bytes(PROMPT_B_LETTERS.encode("utf-8"))
        self.send(b"7\n")
        self.expect_bytes((RESULT_PREFIX_LETTERS + "14\r\n").encode("utf-8"))
        self.send(b"\n")
        self.assertNormalEnd(self.finish(),
                             self.shown(PROMPTS + result_line(14)))

    # (LC_ALL, LC_CTYPE, LANG) with None for unset, and whether the terminal
    # gets UTF-8: it does unless the locale that counts names another codeset.
    LOCALES = [
        (("C.UTF-8", None, None), True, "the usual UTF-8 locale"),
        (("ru_RU.UTF-8", None, None), True, "a language and territory"),
        (("en_US.utf8", None, None), True, "the codeset as glibc lists it"),
        (("de_DE.Utf-8@euro", None, None), True, "any case; a modifier"),
        (("C.UTF8", None, None), True, "utf8 in capitals"),
        ((None, "UTF-8", None), True, "a name that is a codeset alone"),
        ((None, None, None), True, "no locale at all, as in a new container"),
        (("", "", ""), True, "empty values are no locale"),
        (("C", None, None), True, "the C locale"),
        ((None, None, "POSIX"), True, "the POSIX locale"),
        (("C", "ru_RU.CP1251", "ru_RU.CP1251"), True,
         "the C locale where it comes first"),
        (("ru_RU.CP1251", None, None), False, "a Windows-1251 terminal"),
        (("ru_RU.KOI8-R", None, None), False, "another 8-bit codeset"),
        (("ru_RU", None, None), False, "no codeset"),
        (("C.CP1251", None, None), False, "the C locale with another codeset"),
        (("en_US.UTF-16", None, None), False, "not UTF-8"),
        (("en_US.UTF-8x", None, None), False, "the whole codeset must match"),
        (("en_US.UTF-80", None, None), False, "the whole codeset must match"),
        (("en_US.UTF-7", None, None), False, "a codeset that starts as UTF-8"),
        (("en_US.UTF", None, None), False, "only the start of UTF-8 or utf8"),
        (("en_US.VTF-8", None, None), False, "the first letter differs"),
        (("en_US.vtf8", None, None), False, "the first letter differs"),
        (("en_US.ISO-8859-1@utf8", None, None), False,
         "utf8 as a modifier names no codeset"),
        (("de_DE@euro.UTF-8", None, None), False,
         "a '.' after the modifier starts no codeset"),
        (("ru_RU.CP1251", "C.UTF-8", "C.UTF-8"), False, "LC_ALL comes first"),
        (("C.UTF-8", "ru_RU.CP1251", "ru_RU.CP1251"), True, "LC_ALL comes first"),
        ((None, "C.UTF-8", "ru_RU.CP1251"), True, "LC_CTYPE comes before LANG"),
        ((None, "ru_RU.KOI8-R", "C.UTF-8"), False, "LC_CTYPE comes before LANG"),
        ((None, None, "ru_RU.UTF-8"), True, "LANG alone"),
        ((None, None, "ru_RU.CP1251"), False, "LANG alone"),
        (("", "", "C.UTF-8"), True, "empty values are skipped"),
        (("", None, "ru_RU.CP1251"), False, "empty values are skipped"),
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
        env = locale_environment(LANG="ru_RU.CP1251", LC_MESSAGES="C.UTF-8",
                                 LC_NUMERIC="C.UTF-8", LANGUAGE="ru_RU.UTF-8")
        self.assertNormalEnd(run_on_terminal(b"3\n5\n", env), REFUSAL_OUTPUT)

    def test_piped_input_at_the_terminal_shows_one_line(self):
        # Input from a pipe is not echoed: the prompts and the result or
        # refusal line follow each other on the terminal.
        prompts = PROMPT_A_LETTERS + PROMPT_B_LETTERS
        for data, shown in [(b"100\n7\n\n", prompts + RESULT_PREFIX_LETTERS + "14"),
                            (b"3\n5\n", prompts + REFUSAL_LETTERS)]:
            with self.subTest(data=data):
                outcome = run_on_terminal(data, self.ENVIRONMENT)
                self.assertNormalEnd(outcome, (shown + "\r\n").encode("utf-8"))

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
