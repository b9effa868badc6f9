"""The dialogue as a person sees it at the terminal: the program in a tmux
pane, keys typed at it, the whole screen compared."""

from harness.case import SuiteTestCase
from harness.config import CONFIG
from pane import PROMPT_A, PROMPT_B, PROMPT_END, Pane, reference_origin


class Screen(SuiteTestCase):
    """The dialogue as a person sees it at the terminal."""

    def setUp(self):
        self.pane = Pane(self)
        self.addCleanup(self.pane.close)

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

    # The locale variables of the program in the pane (tmux itself keeps a
    # UTF-8 locale), and its first prompt as the screen then shows it.
    LOCALES = [
        ({}, PROMPT_A, "no locale, as in a new container"),
        ({"LC_ALL": "C"}, PROMPT_A, "the C locale"),
        ({"LANG": "POSIX"}, PROMPT_A, "the POSIX locale"),
        # The Windows-1251 bytes, which a UTF-8 pane drops: the blanks and
        # the "=" are all that is left of the prompt.
        ({"LC_ALL": "ru_RU.CP1251"}, "  =", "a locale that names Windows-1251"),
    ]

    def test_first_prompt_under_each_locale(self):
        self.posix_only("the Windows program shows its texts through the "
                        "console's code page, whatever the locale")
        unset = ["-u", "LC_ALL", "-u", "LC_CTYPE", "-u", "LANG"]
        for variables, prompt, why in self.LOCALES:
            with self.subTest(why=why, **variables):
                settings = ["%s=%s" % item for item in variables.items()]
                pane = Pane(self, ["env"] + unset + settings + CONFIG.program)
                try:
                    pane.shows([prompt], cursor=(len(prompt) + 1, 0), running=True)
                finally:
                    pane.close()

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
        self.wine_cannot("Ctrl+Z typed at wine's console is not byte 26")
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
