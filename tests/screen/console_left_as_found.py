"""What the Windows program leaves in the console that it shares with the
programs run in it before and after, seen through a probe of our own."""

import os
import shutil
import tempfile

from harness.case import SuiteTestCase
from harness.config import CONFIG
from pane import (PROMPT_A, PROMPT_B, PROMPT_END, RUSSIAN_LOCALE, SCREEN,
                  Pane, reference_origin)


PROBE = "console_code_pages.exe"
FOUND = "CP in=437 out=437"


def after_the_typical_dialogue(*probe_lines):
    """The screen once 100, 7 and Enter were typed and the program ended,
    with the probe's first line above it and `probe_lines` below."""
    return [FOUND,
            PROMPT_A + " 100",
            PROMPT_B + " 7",
            "Целочисленное деление А на В равно 14",
            "",
            *probe_lines]


class ConsoleLeftAsFound(SuiteTestCase):
    """The Windows program and the console it shares: cmd runs the probe, the
    program and the probe again in one console (or the probe runs the program
    itself), and the probe's lines show the code pages before the program and
    what it left. Wine's console starts in the OEM code page of its system:
    437, or 866 on a Russian one."""

    def setUp(self):
        self.windows_only("the console's code pages are a Windows console's")

    def folder(self, name, program):
        """A folder that holds the probe and a copy of the program named
        `name`, for the programs in the pane to be found there."""
        directory = tempfile.mkdtemp(prefix="divide-console-")
        self.addCleanup(shutil.rmtree, directory, True)
        shutil.copy(SCREEN.probe, os.path.join(directory, PROBE))
        shutil.copy(program[-1], os.path.join(directory, name))
        return directory

    def session(self, name="divide.exe", program=None, locale="C.UTF-8"):
        """A pane that runs probe, program, probe in one console."""
        program = program or CONFIG.program
        command = program[:-1] + ["cmd", "/c", "%s & %s & %s" % (PROBE, name, PROBE)]
        pane = Pane(self, command, cwd=self.folder(name, program), locale=locale)
        self.addCleanup(pane.close)
        return pane

    def bad_entry(self, pane, module, code_pages):
        """Types a bad entry at the first prompt: the report names `module`,
        and the probe shows `code_pages` after the program as before it."""
        origin = reference_origin(b"12abc\n")
        pane.shows([code_pages, PROMPT_A], cursor=(PROMPT_END, 1), running=True)
        pane.type("12abc", "Enter")
        pane.shows([code_pages,
                    PROMPT_A + " 12abc",
                    "Exception EInOutError in module %s at %s." % (module, origin),
                    "Invalid numeric input.",
                    "",
                    code_pages], running=False)

    def test_code_pages_restored_after_a_normal_end(self):
        pane = self.session()
        pane.shows([FOUND, PROMPT_A], cursor=(PROMPT_END, 1), running=True)
        pane.type("100", "Enter")
        pane.shows([FOUND, PROMPT_A + " 100", PROMPT_B],
                   cursor=(PROMPT_END, 2), running=True)
        pane.type("7", "Enter")
        pane.type("Enter")
        status = pane.shows(after_the_typical_dialogue(FOUND), running=False)
        self.assertEqual(status, 0)

    def test_code_pages_restored_after_a_failure(self):
        self.bad_entry(self.session(), "divide.exe", FOUND)

    def test_report_names_a_cyrillic_module_on_a_russian_system(self):
        # ANSI code page 1251, OEM 866: the report, converted to 866, reads
        # right once the console shows 866 again.
        pane = self.session("дели.exe", SCREEN.russian_program, RUSSIAN_LOCALE)
        self.bad_entry(pane, "дели.exe", "CP in=866 out=866")

    def test_ctrl_c_restores_the_code_pages(self):
        # The probe starts the program itself and outlasts the Ctrl+C, which
        # ends every other program in the console, cmd too.
        pane = Pane(self, CONFIG.program[:-1] + [PROBE, "divide.exe"],
                    cwd=self.folder("divide.exe", CONFIG.program))
        self.addCleanup(pane.close)
        pane.shows([FOUND, PROMPT_A], cursor=(PROMPT_END, 1), running=True)
        pane.type("C-c")
        pane.shows([FOUND, PROMPT_A + " " + FOUND], running=False)

    def test_code_pages_while_the_program_waits(self):
        # The probe starts the program in its console and reads the code
        # pages once the program shows its first prompt and waits for entry
        # A: the program set them to 1251 before its first prompt. Then the
        # entries are typed, the dialogue ends as always, and the probe
        # prints what it read.
        pane = Pane(self, CONFIG.program[:-1] + [PROBE, "--while-waiting", "divide.exe"],
                    cwd=self.folder("divide.exe", CONFIG.program))
        self.addCleanup(pane.close)
        pane.shows([FOUND, PROMPT_A], cursor=(PROMPT_END, 1), running=True)
        pane.type("100", "Enter")
        pane.type("7", "Enter")
        pane.type("Enter")
        status = pane.shows(after_the_typical_dialogue("CP while waiting in=1251 out=1251",
                                                       FOUND), running=False)
        self.assertEqual(status, 0)
