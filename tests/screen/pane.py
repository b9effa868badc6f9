"""A tmux pane of a fixed size that runs the program, or a command, with a
tmux server of its own; and what the screens show."""

import os
import shlex
import shutil
import subprocess
import tempfile
import time

from harness.config import CONFIG
from harness.environment import locale_environment
from harness.failure_report import read_report
from harness.process import run_program

WIDTH, HEIGHT = 60, 10   # the pane, in columns and lines

# Guards against a program or a pane that never gets there, in seconds: a
# wine program takes a second or more to start.
TIMEOUTS = {"posix": 10, "windows": 60}
POLL = 0.05

# The prompts as the screen shows them.
PROMPT_A = "Введите число А="    # the blank after "=" shows as the cursor's place
PROMPT_B = "Введите число В="
PROMPT_END = len(PROMPT_A) + 1   # the cursor's column after a prompt


class ScreenConfig:
    tmux = "tmux"
    probe = ""            # console_code_pages.exe, for the Windows target
    russian_program = []  # the program under the Russian wine system


SCREEN = ScreenConfig()

RUSSIAN_LOCALE = "ru_RU.UTF-8"


def utf8_environment(locale="C.UTF-8"):
    """The environment of tmux itself and of the program in the pane: a UTF-8
    locale and nothing else that names one, and no tmux around it."""
    return {k: v for k, v in locale_environment(LC_ALL=locale).items()
            if not k.startswith("TMUX")}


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
            [SCREEN.tmux, "-u", "-S", self.socket, "-f", self.config] + list(args),
            env=self.env, capture_output=True, timeout=self.timeout)
        if result.returncode != 0:
            raise AssertionError("tmux %s: %s" % (args[0], result.stderr.decode(
                "utf-8", "replace")))
        return result.stdout.decode("utf-8")

    def close(self):
        subprocess.run([SCREEN.tmux, "-S", self.socket, "kill-server"],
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
    err = run_program(input_bytes).err
    report = read_report(err)
    if report is None:
        raise AssertionError("no report from a reference run: %r" % err)
    return report.origin
