#!/usr/bin/env python3
"""Screen tests for the `divide` console program: the program runs in a tmux
pane of a fixed size, keys are typed with send-keys, and the whole screen, as
capture-pane prints it, is compared with the screen a person would see.

The Linux program runs at a UTF-8 terminal (LC_ALL=C.UTF-8), where it writes
its texts in UTF-8. The Windows program runs under wine's console in the same
kind of pane: that its Russian texts read as letters there shows that its
switch to code page 1251 took effect, since the program's bytes are
Windows-1251 and the pane shows UTF-8.

The Windows program also shares its console with the programs run in it
before and after: a probe of our own prints the console's code pages there,
to show what the program leaves behind, and under a wine system set up as a
Russian one the failure report shows the program's Cyrillic name.

Each test has a tmux server of its own, on a socket in a directory of its
own, and ends it: the tests can run side by side and never touch a user's
tmux.

Usage:
    python3 tests/screen/run_screen.py --program CMD [--target posix|windows]
                                       [--module-name NAME] [--probe PATH]
                                       [--russian-program CMD] [PATTERN ...]

CMD is split like a shell command line (the Windows program with the command
that runs it under wine in front). PATH is the probe, console_code_pages.exe,
run under wine as the program is. The Russian CMD runs the same program under
the Russian wine system. PATTERN works like unittest's -k.
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

WIDTH, HEIGHT = 60, 10   # the pane, in columns and lines

# Guards against a program or a pane that never gets there, in seconds: a
# wine program takes a second or more to start.
TIMEOUTS = {"posix": 10, "windows": 60}
POLL = 0.05

REPORT_RE = re.compile(
    rb"Exception ([A-Za-z]+) in module ([^\r\n]*) at ([0-9A-F]{8})\.\r\n")


class Config:
    program = []
    target = "posix"
    module_name = ""
    probe = ""
    russian_program = []
    tmux = "tmux"


CONFIG = Config()

# The environment of tmux itself and of the program in the pane: a UTF-8
# locale and nothing else that names one, and no tmux around it.
LOCALE_VARIABLES = ("LC_ALL", "LC_CTYPE", "LANG")
RUSSIAN_LOCALE = "ru_RU.UTF-8"


def utf8_environment(locale="C.UTF-8"):
    env = {k: v for k, v in os.environ.items()
           if k not in LOCALE_VARIABLES and not k.startswith("TMUX")}
    env["LC_ALL"] = locale
    return env


class Pane:
    """A tmux server of its own with one pane of WIDTH by HEIGHT running the
    program, or `command` when given, in the folder `cwd`. The exit status is
    written to a file; the pane then stays as the program left it until the
    server is ended."""

    def __init__(self, test, command=None, cwd=None, locale="C.UTF-8"):
        self.test = test
        self.directory = tempfile.mkdtemp(prefix="divide-screen-")
        self.socket = os.path.join(self.directory, "tmux")
        self.status_file = os.path.join(self.directory, "status")
        config = os.path.join(self.directory, "tmux.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write("set -g status off\n")         # every line is the pane's
            f.write("set -g history-limit 0\n")
        self.config = config
        self.env = utf8_environment(locale)
        self.timeout = TIMEOUTS[CONFIG.target]
        # The shell in the pane runs the program, then keeps the pane open.
        # A Ctrl+C typed in the pane reaches the shell as well: it outlives
        # it (the program gets the signal's default action all the same).
        script = ('trap : INT; "$@"; echo $? >' + shlex.quote(self.status_file)
                  + "; exec sleep 3600")
        command = " ".join(shlex.quote(word) for word in
                           ["sh", "-c", script, "sh"] + (command or CONFIG.program))
        self.tmux("new-session", "-d", "-x", str(WIDTH), "-y", str(HEIGHT),
                  "-c", cwd or os.getcwd(), command)

    def tmux(self, *args):
        result = subprocess.run(
            [CONFIG.tmux, "-u", "-S", self.socket, "-f", self.config] + list(args),
            env=self.env, capture_output=True, timeout=self.timeout)
        if result.returncode != 0:
            raise AssertionError("tmux %s: %s" % (args[0], result.stderr.decode(
                "utf-8", "replace")))
        return result.stdout.decode("utf-8")

    def close(self):
        subprocess.run([CONFIG.tmux, "-S", self.socket, "kill-server"],
                       env=self.env, capture_output=True, timeout=self.timeout)
        shutil.rmtree(self.directory, True)

    def screen(self):
        lines = self.tmux("capture-pane", "-p").split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        return lines + [""] * (HEIGHT - len(lines))

    def cursor(self):
        x, y = self.tmux("display-message", "-p",
                         "#{cursor_x} #{cursor_y}").split()
        return int(x), int(y)

    def status(self):
        """The program's exit status, or None while it runs."""
        try:
            with open(self.status_file, encoding="ascii") as f:
                text = f.read()
        except FileNotFoundError:
            return None
        return int(text) if text.endswith("\n") else None

    def type(self, *keys):
        """Keys as send-keys names them: text, Enter, BSpace, C-d."""
        self.tmux("send-keys", *keys)

    def shows(self, expected, cursor=None, running=None):
        """Waits until the screen is `expected` (its lines from the top; the
        rest blank), with the cursor at `cursor` (column, line) when given.
        running=True: the program is still running then; False: it has ended,
        and its exit status is given."""
        want = list(expected) + [""] * (HEIGHT - len(expected))
        deadline = time.monotonic() + self.timeout
        while True:
            screen, at, status = self.screen(), self.cursor(), self.status()
            settled = screen == want and (cursor is None or at == cursor)
            if settled and running is False and status is None:
                settled = False
            if settled or time.monotonic() > deadline:
                break
            time.sleep(POLL)
        self.test.assertEqual("\n".join(screen), "\n".join(want),
                              "the screen as capture-pane shows it")
        if cursor is not None:
            self.test.assertEqual(at, cursor, "cursor (column, line)")
        if running:
            self.test.assertIsNone(status, "the program ended early")
        if running is False:
            self.test.assertIsNotNone(status, "the program did not end")
        return status


def reference_origin(input_bytes):
    """The origin in the report of a failure, from the same program with its
    input a pipe."""
    result = subprocess.run(CONFIG.program, input=input_bytes,
                            capture_output=True, timeout=TIMEOUTS[CONFIG.target])
    found = REPORT_RE.match(result.stderr)
    if not found:
        raise AssertionError("no report from a reference run: %r" % result.stderr)
    return found.group(3).decode()


PROMPT_A = "Введите число А="    # the blank after "=" shows as the cursor's place
PROMPT_B = "Введите число В="
PROMPT_END = len(PROMPT_A) + 1   # the cursor's column after a prompt


class Screen(unittest.TestCase):
    """The dialogue as a person sees it at the terminal."""

    maxDiff = None

    def setUp(self):
        self.pane = Pane(self)
        self.addCleanup(self.pane.close)

    def posix_only(self, why):
        if CONFIG.target != "posix":
            self.skipTest(why)

    def report(self, class_name, origin, message):
        return ["Exception %s in module %s at %s." % (class_name, CONFIG.module_name, origin),
                message]

    def test_typical_session(self):
        pane = self.pane
        # Each prompt is on the screen, the cursor after its blank, before
        # anything is typed, and the program waits.
        pane.shows([PROMPT_A], cursor=(PROMPT_END, 0), running=True)
        pane.type("100", "Enter")
        pane.shows([PROMPT_A + " 100", PROMPT_B], cursor=(PROMPT_END, 1),
                   running=True)
        pane.type("7", "Enter")
        session = [PROMPT_A + " 100",
                   PROMPT_B + " 7",
                   "Целочисленное деление А на В равно 14"]
        pane.shows(session, cursor=(0, 3), running=True)   # waits for Enter
        pane.type("Enter")
        self.assertEqual(pane.shows(session, running=False), 0)

    def test_refusal(self):
        pane = self.pane
        pane.shows([PROMPT_A], cursor=(PROMPT_END, 0), running=True)
        pane.type("3", "Enter")
        pane.shows([PROMPT_A + " 3", PROMPT_B], cursor=(PROMPT_END, 1),
                   running=True)
        pane.type("5", "Enter")
        session = [PROMPT_A + " 3", PROMPT_B + " 5", "А должно быть больше В"]
        pane.shows(session, cursor=(0, 3), running=True)
        pane.type("Enter")
        self.assertEqual(pane.shows(session, running=False), 0)

    def test_bad_entry(self):
        # The report on standard error comes below the prompt line.
        origin = reference_origin(b"12abc\n")
        pane = self.pane
        pane.shows([PROMPT_A], cursor=(PROMPT_END, 0), running=True)
        pane.type("12abc", "Enter")
        status = pane.shows([PROMPT_A + " 12abc"]
                            + self.report("EInOutError", origin, "Invalid numeric input."),
                            running=False)
        self.assertEqual(status, 1)

    def test_zero_divisor(self):
        origin = reference_origin(b"1\n0\n")
        pane = self.pane
        pane.shows([PROMPT_A], cursor=(PROMPT_END, 0), running=True)
        pane.type("1", "Enter")
        pane.shows([PROMPT_A + " 1", PROMPT_B], cursor=(PROMPT_END, 1),
                   running=True)
        pane.type("0", "Enter")
        status = pane.shows([PROMPT_A + " 1", PROMPT_B + " 0"]
                            + self.report("EDivByZero", origin, "Division by zero."),
                            running=False)
        self.assertEqual(status, 1)

    def test_backspace_corrects_an_entry(self):
        # What Backspace took back is gone from the screen and from the entry:
        # 100 by 7, not 1005 by 87.
        pane = self.pane
        pane.shows([PROMPT_A], cursor=(PROMPT_END, 0), running=True)
        pane.type("1005")
        pane.shows([PROMPT_A + " 1005"], cursor=(PROMPT_END + 4, 0), running=True)
        pane.type("BSpace")
        pane.shows([PROMPT_A + " 100"], cursor=(PROMPT_END + 3, 0), running=True)
        pane.type("Enter")
        pane.shows([PROMPT_A + " 100", PROMPT_B], cursor=(PROMPT_END, 1),
                   running=True)
        pane.type("8", "BSpace", "7")
        pane.shows([PROMPT_A + " 100", PROMPT_B + " 7"],
                   cursor=(PROMPT_END + 1, 1), running=True)
        pane.type("Enter")
        session = [PROMPT_A + " 100",
                   PROMPT_B + " 7",
                   "Целочисленное деление А на В равно 14"]
        pane.shows(session, cursor=(0, 3), running=True)
        pane.type("Enter")
        self.assertEqual(pane.shows(session, running=False), 0)

    def test_ctrl_d_at_a_prompt_ends_input(self):
        # Wine's console has no end-of-file key of this kind.
        self.posix_only("Ctrl+D is a POSIX terminal's end-of-file key")
        pane = self.pane
        pane.shows([PROMPT_A], cursor=(PROMPT_END, 0), running=True)
        pane.type("C-d")
        # Both entries read as 0: the refusal, and no wait for Enter.
        status = pane.shows([PROMPT_A + " " + PROMPT_B + " А должно быть больше В"],
                            running=False)
        self.assertEqual(status, 0)

    def test_ctrl_v_ctrl_z_ends_input(self):
        # At a POSIX terminal Ctrl+Z alone suspends the program; Ctrl+V before
        # it types byte 26, which ends input where it stands. (Under wine's
        # console Ctrl+Z does not reach the program as byte 26.)
        self.posix_only("Ctrl+Z typed at wine's console is not byte 26")
        pane = self.pane
        pane.shows([PROMPT_A], cursor=(PROMPT_END, 0), running=True)
        pane.type("100", "Enter")
        pane.shows([PROMPT_A + " 100", PROMPT_B], cursor=(PROMPT_END, 1),
                   running=True)
        pane.type("7", "C-v", "C-z", "Enter")
        # B is 7; input has ended, so the final wait returns at once.
        status = pane.shows([PROMPT_A + " 100",
                             PROMPT_B + " 7^Z",
                             "Целочисленное деление А на В равно 14"],
                            running=False)
        self.assertEqual(status, 0)


PROBE = "console_code_pages.exe"


class ConsoleLeftAsFound(unittest.TestCase):
    """The Windows program and the console it shares: cmd runs the probe, the
    program and the probe again in one console (or the probe runs the program
    itself), and the probe's lines show the code pages before the program and
    what it left. Wine's console starts in the OEM code page of its system:
    437, or 866 on a Russian one."""

    maxDiff = None

    def setUp(self):
        if CONFIG.target != "windows":
            self.skipTest("the console's code pages are a Windows console's")

    def folder(self, name, program):
        """A folder that holds the probe and a copy of the program named
        `name`, for the programs in the pane to be found there."""
        directory = tempfile.mkdtemp(prefix="divide-console-")
        self.addCleanup(shutil.rmtree, directory, True)
        shutil.copy(CONFIG.probe, os.path.join(directory, PROBE))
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
        pane.shows(["CP in=437 out=437", PROMPT_A], cursor=(PROMPT_END, 1), running=True)
        pane.type("100", "Enter")
        pane.shows(["CP in=437 out=437", PROMPT_A + " 100", PROMPT_B],
                   cursor=(PROMPT_END, 2), running=True)
        pane.type("7", "Enter")
        pane.type("Enter")
        status = pane.shows(["CP in=437 out=437",
                             PROMPT_A + " 100",
                             PROMPT_B + " 7",
                             "Целочисленное деление А на В равно 14",
                             "",
                             "CP in=437 out=437"], running=False)
        self.assertEqual(status, 0)

    def test_code_pages_restored_after_a_failure(self):
        self.bad_entry(self.session(), "divide.exe", "CP in=437 out=437")

    def test_report_names_a_cyrillic_module_on_a_russian_system(self):
        # ANSI code page 1251, OEM 866: the report, converted to 866, reads
        # right once the console shows 866 again.
        pane = self.session("дели.exe", CONFIG.russian_program, RUSSIAN_LOCALE)
        self.bad_entry(pane, "дели.exe", "CP in=866 out=866")

    def test_ctrl_c_restores_the_code_pages(self):
        # The probe starts the program itself and outlasts the Ctrl+C, which
        # ends every other program in the console, cmd too.
        pane = Pane(self, CONFIG.program[:-1] + [PROBE, "divide.exe"],
                    cwd=self.folder("divide.exe", CONFIG.program))
        self.addCleanup(pane.close)
        pane.shows(["CP in=437 out=437", PROMPT_A], cursor=(PROMPT_END, 1), running=True)
        pane.type("C-c")
        pane.shows(["CP in=437 out=437", PROMPT_A + " CP in=437 out=437"], running=False)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True,
                        help="command that runs the program")
    parser.add_argument("--target", choices=["posix", "windows"],
                        default="posix")
    parser.add_argument("--module-name",
                        help="file name the failure report must show")
    parser.add_argument("--probe",
                        help="console_code_pages.exe, for the Windows target")
    parser.add_argument("--russian-program",
                        help="command that runs the program under a Russian wine system")
    parser.add_argument("-v", "--verbose", action="store_true")
    parser.add_argument("patterns", nargs="*",
                        help="test name patterns, as unittest's -k")
    options = parser.parse_args(argv)

    CONFIG.tmux = shutil.which("tmux")
    if CONFIG.tmux is None:
        print("the screen tests need tmux (on Debian: apt-get install tmux)",
              file=sys.stderr)
        return 1
    def command(text):
        return [os.path.abspath(word)
                if os.sep in word and os.path.exists(word) else word
                for word in shlex.split(text)]
    CONFIG.program = command(options.program)
    if not CONFIG.program:
        parser.error("--program is empty")
    CONFIG.probe = os.path.abspath(options.probe) if options.probe else ""
    CONFIG.russian_program = command(options.russian_program or "")
    CONFIG.target = options.target
    CONFIG.module_name = (options.module_name
                          or re.split(r"[\\/]", CONFIG.program[-1])[-1])

    loader = unittest.TestLoader()
    if options.patterns:
        loader.testNamePatterns = [p if "*" in p else "*%s*" % p
                                   for p in options.patterns]
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(case)
                               for case in (Screen, ConsoleLeftAsFound))
    if suite.countTestCases() == 0:
        print("no test matches %s" % " ".join(options.patterns),
              file=sys.stderr)
        return 2
    result = unittest.TextTestRunner(
        verbosity=2 if options.verbose else 1).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
