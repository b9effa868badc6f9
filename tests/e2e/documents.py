"""Documents: every command that the documents show, run against the built
program, prints what the document says it prints. (The screens they show are
the screen suite's.)"""

import os
import re
import shlex
import shutil
import stat
import subprocess

from harness.config import CONFIG
from harness.documents import DOCUMENTS, same_but_positions, sessions
from harness.environment import locale_environment
from harness.process import run_program
from program_case import ProgramTestCase

# Wine's cmd does not pipe a parenthesised group of commands: what the group
# prints goes to cmd's own output, and the program reads nothing. Such a
# group is run by cmd on its own, and what it printed is piped to the rest.
PIPED_GROUP = re.compile(r"\((?P<group>.*)\) \| (?P<rest>.*)")


class Documents(ProgramTestCase):
    """The commands of README.md, the manual page and the packages' README."""

    def run_sh(self, command, folder):
        """sh runs the command in `folder`, with `divide` on its PATH as the
        built program, at a UTF-8 locale, as the document's reader would;
        what it prints, standard error with standard output as they come."""
        bin_folder = self.make_tempdir()
        divide = os.path.join(bin_folder, "divide")
        with open(divide, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\nexec %s \"$@\"\n" % " ".join(map(shlex.quote, CONFIG.program)))
        os.chmod(divide, stat.S_IRWXU)
        env = locale_environment(LC_ALL="C.UTF-8")
        env["PATH"] = bin_folder + os.pathsep + env["PATH"]
        outcome = run_program(argv=["sh", "-c", command], stderr=subprocess.STDOUT,
                              cwd=folder, env=env)
        return outcome.out.decode("utf-8", "backslashreplace")

    def run_cmd(self, command, folder):
        """wine's cmd runs the command in `folder`, which holds divide.exe;
        what it prints. The program writes its report after all of its
        output, so standard output and then standard error is the order in
        which a console shows them."""
        shutil.copy(CONFIG.binary, os.path.join(folder, "divide.exe"))
        cmd = CONFIG.program[:-1] + ["cmd", "/c"]
        input_bytes = b""
        piped = PIPED_GROUP.fullmatch(command)
        if piped:
            input_bytes = run_program(argv=cmd + [piped["group"]], cwd=folder).out
            command = piped["rest"]
        outcome = run_program(input_bytes, argv=cmd + [command], cwd=folder)
        # A console switched to code page 1251 shows the program's bytes as
        # these letters.
        return (outcome.out + outcome.err).decode("cp1251")

    def check_document(self, document):
        found = sessions(document)
        folders = {}   # the commands of a block share a folder
        for command in found:
            with self.subTest(example=command.where, command=command.text):
                if command.shell == "sh":
                    self.posix_only("an example for a POSIX shell")
                    run = self.run_sh
                else:
                    self.windows_only("an example for cmd, run by the Windows suite under wine")
                    run = self.run_cmd
                folder = folders.setdefault(command.where, self.make_tempdir())
                printed = run(command.text, folder).replace("\r\n", "\n")
                shown = "".join(line + "\n" for line in command.output)
                self.assertEqual(same_but_positions(printed), same_but_positions(shown),
                                 "%s: `%s` printed\n%s" % (command.where, command.text, printed))
        return found

    def test_readme(self):
        self.check_document(DOCUMENTS[0])

    def test_manual_page(self):
        # The page shows commands for both shells; the Windows archive's
        # README.txt is made from it.
        shells = {command.shell for command in self.check_document(DOCUMENTS[1])}
        self.assertEqual(shells, {"sh", "cmd"}, "the manual page's examples")

    def test_packages_readme(self):
        self.check_document(DOCUMENTS[2])
