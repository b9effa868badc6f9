"""The failure report on standard error and exit status 1: its form, its
origins, the module it names, and its place after the output."""

import os
import shutil
import subprocess

from harness.config import CONFIG
from harness.failure_report import read_report
from harness.process import run_program
from oracle import (CODE_BAD_NUMBER, ERR_DISK_FULL, ERR_IO_DEVICE, PROMPT_A,
                    PROMPTS)
from origins import program_layout, reference_origin
from program_case import ProgramTestCase
from traced import first_call, traced_run


class Report(ProgramTestCase):
    """The failure report on standard error and exit status 1."""

    def test_bad_a_entry(self):
        for data in [b"x\n7\n\n", b"12abc 5\n7\n\n", b"\n  $\n",
                     b"9223372036854775808", b"1.5\x1a"]:
            with self.subTest(data=data):
                origin = self.assertIoError(run_program(data),
                                            CODE_BAD_NUMBER, PROMPT_A)
                self.assertEqual(origin, reference_origin(self, "bad A"))

    def test_bad_b_entry(self):
        for data in [b"100\nx\n\n", b"100\n7,5 1\n\n", b"1\n2147483648",
                     b"-5\n$100000000\n"]:
            with self.subTest(data=data):
                origin = self.assertIoError(run_program(data),
                                            CODE_BAD_NUMBER, PROMPTS)
                self.assertEqual(origin, reference_origin(self, "bad B"))

    def test_division_by_zero(self):
        origins = set()
        for data in [b"1\n0\n\n", b"9223372036854775807\n-0\n", b"5\n$0\n",
                     b"7\n"]:
            with self.subTest(data=data):
                origins.add(self.assertDivByZero(run_program(data)))
        self.assertEqual(len(origins), 1, origins)
        origin = origins.pop()
        self.assertNotEqual(origin, reference_origin(self, "bad A"))
        self.assertNotEqual(origin, reference_origin(self, "bad B"))

    def test_each_statement_has_its_own_origin(self):
        # Every statement that can fail, each made to fail: the dialogue's
        # console statements, the division, the delivery at the end and the
        # report's own delivery step. No two may share an origin.
        origins = {name: reference_origin(self, name)
                   for name in ["first prompt", "bad A", "bad B",
                                "normal end", "report step"]}
        origins["division"] = self.assertDivByZero(run_program(b"1\n0\n\n"))
        with self.subTest(statements="made to fail by strace"):
            self.wine_cannot("wine's own calls come between the program's, "
                             "so no count of calls finds the program's")
            # A character device as standard output takes each text in a
            # write of its own: the second and third writes are the second
            # prompt and the result line. With no final line end in the
            # input, the wait for Enter makes the last read, which finds the
            # end of input.
            devnull = self.open_fd(os.devnull, os.O_WRONLY)
            data = b"100\n7\n"
            _, calls = traced_run(self, data, stdout=devnull)
            write = first_call(calls, "write", 1)
            for name, inject, code in [
                    ("second prompt", "write:error=ENOSPC:when=%d" % (write + 1),
                     ERR_DISK_FULL),
                    ("result line", "write:error=ENOSPC:when=%d" % (write + 2),
                     ERR_DISK_FULL),
                    ("final wait", "read:error=EIO:when=%d"
                     % first_call(calls, "read", 0, -1), ERR_IO_DEVICE)]:
                outcome, calls = traced_run(self, data, stdout=devnull,
                                            inject=[inject])
                self.assertEqual(len([c for c in calls if c.injected]), 1)
                origins[name] = self.assertIoError(outcome, code)
        for name, origin in origins.items():
            self.assertRegex(origin, r"^[0-9A-F]{8}$", name)
        self.assertEqual(len(set(origins.values())), len(origins), origins)

    def test_origin_lies_in_the_function_that_failed(self):
        # The offset added to the program's base as linked is an address of
        # the program's own code: the position just after a call, so the
        # call's last byte, one before it, lies in the calling function. The
        # build never inlines Divide, where a zero divisor is met.
        base, functions = program_layout()
        zero_divisor = self.assertDivByZero(run_program(b"1\n0\n\n"))
        cases = [("first prompt", reference_origin(self, "first prompt"),
                  "RunDialogue"),
                 ("bad A", reference_origin(self, "bad A"), "RunDialogue"),
                 ("bad B", reference_origin(self, "bad B"), "RunDialogue"),
                 ("normal end", reference_origin(self, "normal end"),
                  "RunDialogue"),
                 ("zero divisor", zero_divisor, "Divide"),
                 ("report step", reference_origin(self, "report step"),
                  "ReportFailure")]
        for what, origin, name in cases:
            with self.subTest(failure=what, origin=origin):
                self.assertIn(name, functions)
                start, end = functions[name]
                address = base + int(origin, 16)
                self.assertTrue(start <= address - 1 < end,
                                "%s + %x = %x lies outside %s, %x-%x"
                                % (origin, base, address, name, start, end))

    def test_origin_is_the_same_from_run_to_run(self):
        for data, stdout in [(b"x\n", PROMPT_A), (b"1\nx\n", PROMPTS)]:
            with self.subTest(data=data):
                origins = {self.assertIoError(run_program(data),
                                              CODE_BAD_NUMBER, stdout)
                           for _ in range(3)}
                self.assertEqual(len(origins), 1, origins)

    def test_exact_report_bytes(self):
        outcome = run_program(b"abc\n")
        origin = self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A)
        self.assertEqual(
            outcome.err,
            b"Exception EInOutError in module "
            + CONFIG.module_name.encode() + b" at " + origin.encode()
            + b".\r\nInvalid numeric input.\r\n\r\n")
        outcome = run_program(b"1\n0\n")
        origin = self.assertDivByZero(outcome)
        self.assertEqual(
            outcome.err,
            b"Exception EDivByZero in module "
            + CONFIG.module_name.encode() + b" at " + origin.encode()
            + b".\r\nDivision by zero.\r\n\r\n")

    def test_held_output_comes_before_the_report(self):
        # Standard output and error share one pipe: the order is visible.
        cases = [(b"x\n", PROMPT_A, "EInOutError", "Invalid numeric input"),
                 (b"1\nx\n", PROMPTS, "EInOutError", "Invalid numeric input"),
                 (b"1\n0\n", PROMPTS, "EDivByZero", "Division by zero")]
        for data, prompts, class_name, message in cases:
            with self.subTest(data=data):
                outcome = run_program(data, stderr=subprocess.STDOUT)
                self.assertTrue(outcome.out.startswith(prompts),
                                outcome.out)
                self.assertReport(outcome._replace(
                    err=outcome.out[len(prompts):]), class_name, message)

    def test_file_output_holds_prompts_written_so_far(self):
        for data, prompts in [(b"x\n", PROMPT_A), (b"1\nx\n", PROMPTS),
                              (b"1\n0\n", PROMPTS)]:
            with self.subTest(data=data):
                sink = self.make_file()
                with open(sink, "wb") as fout:
                    outcome = run_program(data, stdout=fout)
                with open(sink, "rb") as f:
                    self.assertEqual(f.read(), prompts)
                self.assertEqual(outcome.status, 1)
                self.assertIsNotNone(read_report(outcome.err),
                                     outcome.err)

    def _renamed_program(self, name):
        """Command that runs a copy of the program under another name.

        The program is the command's last word; what comes before it (an
        emulator: wine, qemu-user) runs the copy as it ran the program."""
        words = list(CONFIG.program)
        directory = self.make_tempdir()
        copy = os.path.join(directory, name)
        shutil.copy2(words[-1], copy)
        return words[:-1] + [copy], directory

    def test_module_name_follows_the_file_name(self):
        name = "other-name.exe" if CONFIG.target == "windows" else "other-name"
        argv, directory = self._renamed_program(name)
        outcome = run_program(b"x\n", argv=argv)
        self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A, module=name)
        outcome = run_program(b"1\n0\n", argv=argv, cwd="/")
        self.assertReport(outcome, "EDivByZero", "Division by zero", PROMPTS,
                          module=name)
        with self.subTest(started_as="a relative path, a symbolic link"):
            self.posix_only("the Windows program names the file that the "
                            "system loaded, whatever path started it")
            outcome = run_program(b"x\n", argv=argv[:-1] + ["./" + name],
                                  cwd=directory)
            self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A,
                               module=name)
            # Started through a symbolic link, the report names the link:
            # the file it was started as, not the file the link leads to.
            link = os.path.join(directory, "linked-name")
            os.symlink(argv[-1], link)
            outcome = run_program(b"x\n", argv=argv[:-1] + [link])
            self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A,
                               module="linked-name")

    def test_control_bytes_in_the_module_name_show_as_question_marks(self):
        # A file name is the one text of the report that is not the
        # program's own: one that holds CR LF could write a report line of
        # its choosing, and ESC or BEL would act on the terminal. Bytes 0 to
        # 31 and 127 show as "?"; every other byte is kept, so a UTF-8 name
        # keeps its letters.
        self.posix_only("a Windows file name cannot hold control bytes")
        cases = [
            (b"forged\r\nException EDivByZero in module x at 00000000.\r\n"
             b"\x1b]0;title\x07\x1b[2J\n",
             b"forged??Exception EDivByZero in module x at 00000000.??"
             b"?]0;title??[2J?"),
            (b"\x01\x1f \x7e\x7f\x80\xff \xd0\xb8\xd0\xbc\xd1\x8f\t\x0b",
             b"?? ~?\x80\xff \xd0\xb8\xd0\xbc\xd1\x8f??"),
        ]
        for name, shown in cases:
            with self.subTest(name=name):
                argv, _ = self._renamed_program(os.fsdecode(name))
                outcome = run_program(b"x\n", argv=argv)
                self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A,
                                   module=shown.decode("latin-1"))

    def test_module_name_from_a_path_of_more_than_300_characters(self):
        # Longer than a Windows path of old (260 characters): the report
        # still names the file after the path's last separator.
        directory = self.make_tempdir()
        while len(directory) <= 300:
            directory = os.path.join(directory, "a-folder-whose-name-has-32-bytes")
        os.makedirs(directory)
        name = os.path.basename(CONFIG.program[-1])
        copy = os.path.join(directory, name)
        shutil.copy2(CONFIG.program[-1], copy)
        outcome = run_program(b"x\n", argv=CONFIG.program[:-1] + [copy])
        self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A, module=name)

    def test_module_name_independent_of_working_directory(self):
        for cwd in ["/", self.make_tempdir()]:
            with self.subTest(cwd=cwd):
                outcome = run_program(b"x\n", cwd=cwd)
                self.assertIoError(outcome, CODE_BAD_NUMBER, PROMPT_A)
