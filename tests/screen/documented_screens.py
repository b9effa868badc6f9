"""The screens that the documents show, seen in a pane: what the program
writes, with what the user types behind each prompt."""

from harness.case import SuiteTestCase
from harness.documents import DOCUMENTS, screens
from pane import PROMPT_A, PROMPT_B, PROMPT_END, Pane


class DocumentedScreens(SuiteTestCase):
    """Each screen of README.md and the manual page, typed as it shows."""

    def check_screens(self, document):
        found = screens(document)
        for block in found:
            with self.subTest(example=block.where):
                self.check_screen(block.lines)
        return found

    def check_screen(self, shown):
        """The rest of a line that starts with a prompt is what the user
        typed there, with Enter; the final Enter follows the last line."""
        pane = Pane(self)
        self.addCleanup(pane.close)
        screen = [line.rstrip(" ") for line in shown]
        while screen and screen[-1] == "":
            screen.pop()
        for number, line in enumerate(screen):
            for prompt in (PROMPT_A, PROMPT_B):
                if line.startswith(prompt + " "):
                    pane.shows(screen[:number] + [prompt], cursor=(PROMPT_END, number),
                               running=True)
                    pane.type(line[PROMPT_END:], "Enter")
        pane.shows(screen)
        if pane.status() is None:
            pane.type("Enter")
        pane.shows(screen, running=False)

    def test_readme_screens(self):
        self.assertTrue(self.check_screens(DOCUMENTS[0]), "README shows no screen")

    def test_manual_page_screens(self):
        self.check_screens(DOCUMENTS[1])
