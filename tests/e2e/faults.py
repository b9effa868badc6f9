"""Closed, refused and unusual standard streams, and streams that make the
program wait."""

import os
import pty
import resource
import select
import signal
import socket
import subprocess
import time

from harness.config import CONFIG
from harness.process import describe_status, run_program
from oracle import (CODE_BAD_NUMBER, CODE_NO_INPUT, CODE_NO_OUTPUT,
                    ERR_ACCESS_DENIED, ERR_DISK_FULL, ERR_FILE_TOO_LARGE,
                    ERR_GEN_FAILURE, ERR_INVALID_FUNCTION, ERR_IO_DEVICE,
                    ERR_NO_DATA, PROMPT_A, PROMPTS, REFUSAL_OUTPUT,
                    WINE_FILE_TOO_LARGE, result_line)
from origins import reference_origin
from program_case import STALL, ProgramTestCase
from streams import (close_fd_in_child, feed, fill_pipe, fill_socket,
                     limit_file_size, read_to_end, run_with_reader_gone,
                     signal_masks, signals_at_their_defaults,
                     socket_with_time_limit, stop_and_continue, traced_child,
                     wait_until_read, wait_until_reading)
from traced import first_call, read_trace, strace_argv, traced_run

# Why a closed standard stream cannot be tested on the Windows target.
CLOSED_BY_WINE = ("wine puts a descriptor of its own where the program's "
                  "is closed")


class Faults(ProgramTestCase):
    """Closed, refused and unusual standard streams, and streams that make
    the program wait."""

    NORMAL_INPUT = b"100\n7\n\n"

    def test_first_prompt_refused(self):
        # Output to a character device is delivered at once, so the first
        # prompt's own statement fails; all these share that origin. So does
        # a standard output that is neither a file, a pipe nor a character
        # device: refused at its first use, before anything is written.
        cases = [("/dev/full", os.O_WRONLY, ERR_DISK_FULL),
                 ("/dev/null", os.O_RDONLY, ERR_ACCESS_DENIED)]
        origins = set()
        for path, flags, code in cases:
            with self.subTest(stdout=path, flags=flags):
                if not os.path.exists(path):
                    self.skipTest(path + " is missing")
                fd = self.open_fd(path, flags)
                outcome = run_program(self.NORMAL_INPUT, stdout=fd)
                origins.add(self.assertIoError(outcome, code, b""))
        with self.subTest(stdout="closed"):
            self.wine_cannot(CLOSED_BY_WINE)
            outcome = run_program(self.NORMAL_INPUT, stdout=None,
                                  preexec_fn=close_fd_in_child(1))
            origins.add(self.assertIoError(outcome, CODE_NO_OUTPUT, b""))
        epoll = select.epoll()
        self.addCleanup(epoll.close)
        for what, fd in [("an eventfd", self.keep(os.eventfd(0))),
                         ("an epoll descriptor", epoll.fileno())]:
            with self.subTest(stdout=what):
                self.wine_cannot("wine hands such a descriptor to the Windows "
                                 "program as a stream of a known type, whose "
                                 "writes then fail (87)")
                outcome = run_program(self.NORMAL_INPUT, stdout=fd)
                origins.add(self.assertIoError(outcome, CODE_NO_OUTPUT, b""))
        self.assertEqual(len(origins), 1, origins)
        self.assertNotIn(reference_origin(self, "bad A"), origins)

    def test_dev_null_output_works(self):
        fd = self.open_fd(os.devnull, os.O_WRONLY)
        outcome = run_program(self.NORMAL_INPUT, stdout=fd)
        self.assertNormalEnd(outcome, b"")
        outcome = run_program(b"x\n", stdout=fd)
        self.assertIoError(outcome, CODE_BAD_NUMBER, b"")

    def test_refused_read_of_a_entry(self):
        directory = self.make_tempdir()
        write_only = self.make_file(b"100\n7\n\n")
        cases = [("directory", directory, os.O_RDONLY | os.O_DIRECTORY,
                  ERR_INVALID_FUNCTION),
                 ("write-only file", write_only, os.O_WRONLY,
                  ERR_ACCESS_DENIED)]
        for what, path, flags, code in cases:
            with self.subTest(stdin=what):
                fd = self.open_fd(path, flags)
                outcome = run_program(stdin=fd)
                origin = self.assertIoError(outcome, code, PROMPT_A)
                self.assertEqual(origin, reference_origin(self, "bad A"))

    def test_stdin_closed(self):
        self.wine_cannot(CLOSED_BY_WINE)
        outcome = run_program(stdin=None, preexec_fn=close_fd_in_child(0))
        origin = self.assertIoError(outcome, CODE_NO_INPUT, PROMPT_A)
        self.assertEqual(origin, reference_origin(self, "bad A"))

    def test_stdin_and_stdout_closed(self):
        self.wine_cannot(CLOSED_BY_WINE)

        def close_both():
            os.close(0)
            os.close(1)
        outcome = run_program(stdin=None, stdout=None, preexec_fn=close_both)
        self.assertIoError(outcome, CODE_NO_OUTPUT, b"")

    def test_stdout_pipe_without_reader(self):
        # SIGPIPE is at its default in the child: the program must not die
        # of it but report the refused delivery.
        cases = [(self.NORMAL_INPUT, "normal end"), (b"", "normal end"),
                 (b"3\n5\n", "normal end"),
                 (b"x\n", "report step"), (b"1\nx\n", "report step"),
                 (b"1\n0\n", "report step")]
        origins = {}
        for data, where in cases:
            with self.subTest(data=data):
                outcome = run_with_reader_gone(data, "stdout")
                origins.setdefault(where, set()).add(
                    self.assertIoError(outcome, ERR_NO_DATA))
        self.assertEqual(len(origins["normal end"]), 1, origins)
        self.assertEqual(origins["report step"],
                         {reference_origin(self, "report step")})
        self.assertNotIn(reference_origin(self, "bad A"),
                         origins["report step"])

    def test_stdout_read_only_file(self):
        # Held output is refused only when it is finally delivered.
        cases = [(self.NORMAL_INPUT, "normal end"), (b"", "normal end"),
                 (b"x\n", "report step"), (b"1\n0\n", "report step")]
        origins = {}
        for data, where in cases:
            with self.subTest(data=data):
                path = self.make_file()
                fd = self.open_fd(path, os.O_RDONLY)
                outcome = run_program(data, stdout=fd)
                origins.setdefault(where, set()).add(
                    self.assertIoError(outcome, ERR_ACCESS_DENIED))
                self.assertEqual(os.path.getsize(path), 0)
        self.assertEqual(len(origins["normal end"]), 1, origins)
        self.assertEqual(origins["report step"],
                         {reference_origin(self, "report step")})

    def _run_with_file_size_limit(self, data, stream, limit, ignore_signal):
        """Run with `stream` ("stdout" or "stderr") a regular file under a
        file-size limit of `limit` bytes; the outcome and what the file
        holds."""
        path = self.make_file()
        with open(path, "wb") as sink:
            outcome = run_program(
                data, **{stream: sink},
                preexec_fn=limit_file_size(limit, ignore_signal))
        with open(path, "rb") as f:
            return outcome, f.read()

    def test_file_size_limit(self):
        # A regular file as standard output under a file-size limit: the
        # write that reaches the limit takes what fits, and the one after it
        # is refused (EFBIG; SIGXFSZ ignored, so the program is not killed).
        # A write that takes a single byte is continued like any other.
        output = PROMPTS + result_line(14)
        cases = [(0, self.NORMAL_INPUT, "normal end"),
                 (1, self.NORMAL_INPUT, "normal end"),
                 (len(output) - 1, self.NORMAL_INPUT, "normal end"),
                 (len(output), self.NORMAL_INPUT, None),
                 (0, b"x\n", "report step"),
                 (1, b"x\n", "report step")]
        code = ERR_FILE_TOO_LARGE
        if CONFIG.target == "windows":
            # The limit binds every process started under it: the wine
            # server must be up before, not started by the limited run.
            run_program(self.NORMAL_INPUT)
            code = WINE_FILE_TOO_LARGE
        for limit, data, where in cases:
            with self.subTest(limit=limit, data=data):
                outcome, written = self._run_with_file_size_limit(
                    data, "stdout", limit, ignore_signal=True)
                if where is None:
                    self.assertNormalEnd(outcome._replace(out=written),
                                         output)
                    continue
                expected = output if data == self.NORMAL_INPUT else PROMPT_A
                self.assertEqual(written, expected[:limit])
                origin = self.assertIoError(outcome, code)
                self.assertEqual(origin, reference_origin(self, where))

    def test_file_size_limit_with_the_signal_at_its_default(self):
        # SIGXFSZ at its default action, as a shell leaves it for the
        # programs it starts: a write past the limit would kill the program
        # with no report unless the program keeps the signal from itself. Then
        # standard output's delivery is refused (EFBIG) and reported, with
        # the bytes that fit kept; a report that does not fit in standard
        # error's file is cut short there, and the status is still 1.
        self.wine_cannot("SIGXFSZ goes to wine's own process, which dies of "
                         "it: the Windows program has no signal to set")
        output = PROMPTS + result_line(14)
        for limit, data, where in [(0, self.NORMAL_INPUT, "normal end"),
                                   (len(output) - 1, self.NORMAL_INPUT,
                                    "normal end"),
                                   (1, b"x\n", "report step")]:
            with self.subTest(stream="stdout", limit=limit, data=data):
                outcome, written = self._run_with_file_size_limit(
                    data, "stdout", limit, ignore_signal=False)
                expected = output if data == self.NORMAL_INPUT else PROMPT_A
                self.assertEqual(written, expected[:limit])
                origin = self.assertIoError(outcome, ERR_FILE_TOO_LARGE)
                self.assertEqual(origin, reference_origin(self, where))
        report = run_program(b"x\n")
        self.assertIoError(report, CODE_BAD_NUMBER, PROMPT_A)
        # The report goes out in two writes: its lines, then the closing
        # line end.
        for limit in [0, 10, len(report.err) - 2, len(report.err) - 1]:
            with self.subTest(stream="stderr", limit=limit):
                outcome, written = self._run_with_file_size_limit(
                    b"x\n", "stderr", limit, ignore_signal=False)
                self.assertEqual(written, report.err[:limit])
                self.assertEqual(outcome.out, PROMPT_A)
                self.assertEqual(outcome.status, 1,
                                 describe_status(outcome.status))

    def test_only_the_write_signals_blocked_while_it_waits(self):
        # The program keeps SIGPIPE and SIGXFSZ from itself by blocking them,
        # so that a refused write is reported; it blocks nothing else and
        # ignores nothing. Read from outside, while it waits for entry A,
        # having started with every signal at its default.
        self.posix_only("the Windows program has no signals")
        self.qemu_cannot("/proc shows the signals of qemu's own process, "
                         "not those that the emulated program set")
        run = self.start(stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE,
                         preexec_fn=signals_at_their_defaults())
        wait_until_reading(run.proc.pid, 0)
        self.assertEqual(signal_masks(run.proc.pid),
                         {"SigBlk": {signal.SIGPIPE, signal.SIGXFSZ},
                          "SigIgn": set()})
        self.assertNormalEnd(run.communicate(self.NORMAL_INPUT),
                             PROMPTS + result_line(14))

    def test_terminal_whose_other_side_has_closed(self):
        # Writing to a terminal whose master side has closed, and reading
        # from a master whose terminal side has closed, fail with EIO.
        cases = [("stdout", b"", "first prompt"), ("stdin", PROMPT_A, "bad A")]
        for stream, stdout, where in cases:
            with self.subTest(stream=stream):
                master, slave = pty.openpty()
                kept, closed = (slave, master) if stream == "stdout" else (
                    master, slave)
                os.close(closed)
                try:
                    if stream == "stdout":
                        outcome = run_program(self.NORMAL_INPUT, stdout=kept)
                    else:
                        outcome = run_program(stdin=kept)
                finally:
                    os.close(kept)
                origin = self.assertIoError(outcome, ERR_IO_DEVICE, stdout)
                self.assertEqual(origin, reference_origin(self, where))

    def test_input_is_read_128_bytes_at_a_time(self):
        # Standard input a regular file, shared with this process: where its
        # position stands after the run tells how much the program read. What
        # lies beyond the reads that the dialogue needed stays for whoever
        # reads next.
        cases = [(self.NORMAL_INPUT + b"z" * 300, 128),
                 (b" " * 130 + self.NORMAL_INPUT + b"z" * 300, 256),
                 (b" " * 250 + b"100\n7\n" + b" " * 10 + b"\n" + b"z" * 300,
                  384),
                 (self.NORMAL_INPUT, len(self.NORMAL_INPUT))]
        for data, position in cases:
            with self.subTest(size=len(data), position=position):
                fd = self.open_fd(self.make_file(data), os.O_RDONLY)
                outcome = run_program(stdin=fd)
                self.assertNormalEnd(outcome, PROMPTS + result_line(14))
                self.assertEqual(os.lseek(fd, 0, os.SEEK_CUR), position)

    def test_stderr_unusable(self):
        # A report that cannot be written changes nothing else.
        cases = [("closed", None), ("pipe without reader", "pipe")]
        for what, kind in cases:
            for data, stdout, status in [(b"x\n", PROMPT_A, 1),
                                         (b"1\n0\n", PROMPTS, 1),
                                         (self.NORMAL_INPUT,
                                          PROMPTS + result_line(14), 0)]:
                with self.subTest(stderr=what, data=data):
                    if kind is None:
                        self.wine_cannot(CLOSED_BY_WINE)
                        outcome = run_program(data, stderr=None,
                                              preexec_fn=close_fd_in_child(2))
                    else:
                        outcome = run_with_reader_gone(data, "stderr")
                    self.assertEqual(outcome.out, stdout)
                    self.assertEqual(outcome.status, status,
                                     describe_status(outcome.status))

    def test_non_blocking_stdin(self):
        # Standard input a non-blocking pipe that stays empty for a while in
        # the middle of an entry: the program waits for the data, without
        # spinning, and goes on when it comes.
        r, w = os.pipe()
        self.keep(w)
        os.set_blocking(r, False)
        try:
            run = self.start(stdin=r, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        finally:
            os.close(r)
        for pause, piece in [(0.1, b"10"), (STALL, b"0\n7\n"), (0.1, b"\n")]:
            time.sleep(pause)
            if not feed(w, piece):
                break
        status, cpu = run.wait_with_cpu_time()
        self.assertNormalEnd(run.outcome(status), PROMPTS + result_line(14))
        self.assertDidNotSpin(cpu)

    def test_non_blocking_stdout_full_for_a_while(self):
        # Standard output a non-blocking pipe that is full before the program
        # writes: its delivery waits for room, without spinning, and goes out
        # whole once the pipe is drained, rather than failing.
        self.wine_cannot("a non-blocking pipe reaches this target otherwise")
        r, w = os.pipe()
        self.keep(r)
        os.set_blocking(w, False)
        filled = fill_pipe(w)
        try:
            run = self.start(stdin=subprocess.PIPE, stdout=w,
                             stderr=subprocess.PIPE)
        finally:
            os.close(w)
        feed(run.proc.stdin, self.NORMAL_INPUT)
        run.proc.stdin.close()
        time.sleep(STALL)
        self.assertIsNone(run.proc.poll(),
                          "the program ended although it had no room")
        received = read_to_end(r)
        status, cpu = run.wait_with_cpu_time()
        self.assertEqual(received[:filled], b"f" * filled)
        self.assertNormalEnd(run.outcome(status)._replace(out=received[filled:]),
                             PROMPTS + result_line(14))
        self.assertDidNotSpin(cpu)

    def test_wait_that_cannot_poll_does_not_spin(self):
        # With no descriptor allowed (RLIMIT_NOFILE 0) poll fails (EINVAL) for
        # as long as a non-blocking stream has to wait: the program must then
        # pause between its tries rather than spin, and still go on when the
        # data or the room comes.
        self.posix_only("the wait for a non-blocking stream is the POSIX "
                        "program's; under wine the program's process needs "
                        "descriptors to reach the wine server")
        # The trace shows that poll was refused, and what came next: a pause
        # before the next try, not the next try at once.
        for stream, fd, name in [("stdin", 0, "read"), ("stdout", 1, "write")]:
            with self.subTest(stream=stream):
                outcome, cpu, calls = self._wait_without_descriptors(stream)
                self.assertNormalEnd(outcome, PROMPTS + result_line(14))
                self.assertDidNotSpin(cpu)
                refused = [i for i, c in enumerate(calls) if c.name == "poll"
                           and c.fd == fd and c.error == "EINVAL"]
                self.assertTrue(refused, "no poll of descriptor %d failed "
                                "with EINVAL" % fd)
                for i in refused:
                    after = [c for c in calls[i + 1:]
                             if c.thread == calls[i].thread]
                    self.assertEqual([c.name for c in after[:2]],
                                     ["nanosleep", name], calls[i:i + 3])

    def _wait_without_descriptors(self, stream):
        """The normal dialogue, run under strace, with `stream` ("stdin" or
        "stdout") a non-blocking pipe that has no data (or no room) for STALL
        seconds while RLIMIT_NOFILE is 0; its outcome, CPU time and calls.

        The limit is set on the running program once it has read its first
        line, after what an emulator or a sanitizer's run-time opens at the
        start, and lifted before the wait ends, so that the run ends as it
        always does."""
        r, w = os.pipe()
        ours, theirs = (w, r) if stream == "stdin" else (r, w)
        self.keep(ours)
        os.set_blocking(theirs, False)
        filled = 0
        if stream == "stdin":
            ends = dict(stdin=r, stdout=subprocess.PIPE)
        else:
            filled = fill_pipe(w)
            ends = dict(stdin=subprocess.PIPE, stdout=w)
        trace = os.path.join(self.make_tempdir(), "trace")
        try:
            run = self.start(argv=strace_argv(self, trace),
                             stderr=subprocess.PIPE, **ends)
        finally:
            os.close(theirs)
        program = traced_child(run.proc.pid)
        to_program = w if stream == "stdin" else run.proc.stdin.fileno()
        os.write(to_program, b"100\n")
        wait_until_read(to_program)
        # The soft limit alone: a lowered hard limit could not be raised
        # again.
        limits = resource.prlimit(program, resource.RLIMIT_NOFILE)
        resource.prlimit(program, resource.RLIMIT_NOFILE, (0, limits[1]))
        # Standard input waits for the final line; standard output, given all
        # of the input, waits for room to deliver the dialogue.
        os.write(to_program, b"7\n" if stream == "stdin" else b"7\n\n")
        time.sleep(STALL)
        resource.prlimit(program, resource.RLIMIT_NOFILE, limits)
        if stream == "stdin":
            os.write(w, b"\n")
            status, cpu = run.wait_with_cpu_time()
            return run.outcome(status), cpu, read_trace(trace)
        received = read_to_end(r)
        status, cpu = run.wait_with_cpu_time()
        self.assertEqual(received[:filled], b"f" * filled)
        return (run.outcome(status)._replace(out=received[filled:]), cpu,
                read_trace(trace))

    def test_interrupted_read_or_write_is_made_again(self):
        # A socket with a time limit as standard input or output: a read or
        # write that waits on it fails with EINTR when the program is stopped
        # and continued (Ctrl+Z and fg at a shell). The call is made again,
        # not reported, and the dialogue goes on as if nothing had happened.
        self.posix_only("an interrupted call is the POSIX program's: under "
                        "wine, wine makes the calls")
        with self.subTest(stream="stdin"):
            ours, theirs = socket_with_time_limit(socket.SO_RCVTIMEO)
            self.addCleanup(ours.close)
            with theirs:
                run = self.start(stdin=theirs, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
                ours.sendall(b"100\n")
                wait_until_read(theirs.fileno())
            stop_and_continue(run.proc.pid)      # while it waits for B
            ours.sendall(b"7\n\n")
            ours.shutdown(socket.SHUT_WR)
            self.assertNormalEnd(run.communicate(), PROMPTS + result_line(14))
        with self.subTest(stream="stdout"):
            ours, theirs = socket_with_time_limit(socket.SO_SNDTIMEO)
            self.addCleanup(ours.close)
            with theirs:
                filled = fill_socket(theirs)
                run = self.start(stdin=subprocess.PIPE, stdout=theirs,
                                 stderr=subprocess.PIPE)
            feed(run.proc.stdin, self.NORMAL_INPUT)
            wait_until_read(run.proc.stdin.fileno())
            stop_and_continue(run.proc.pid)      # while it waits for room
            received = read_to_end(ours.fileno())
            self.assertEqual(received[:filled], b"f" * filled)
            self.assertNormalEnd(run.communicate()._replace(out=received[filled:]),
                                 PROMPTS + result_line(14))

    def test_call_failed_with_eintr_is_made_again(self):
        # strace makes the first read of standard input, the first write to
        # standard output, or the first poll fail with EINTR, as a signal
        # that the program handles would: the trace must show that call
        # failing so and the same call made again on the same stream, and
        # the dialogue must go on as if nothing had happened. The poll is
        # reached by a first read made to give EAGAIN, as a non-blocking
        # stream with no data gives it. A read made again at the end of the
        # input gives nothing, with errno still EINTR: that is the end, not
        # another interruption. A first run counts the calls.
        self.wine_cannot("wine, not the program, makes the system calls, "
                         "and its own come between the program's")
        _, calls = traced_run(self, self.NORMAL_INPUT)
        first_read = first_call(calls, "read", 0)
        normal_end = PROMPTS + result_line(14)
        cases = [("read", 0, self.NORMAL_INPUT, normal_end,
                  ["read:error=EINTR:when=%d" % first_read]),
                 ("read", 0, b"", REFUSAL_OUTPUT,
                  ["read:error=EINTR:when=%d" % first_read]),
                 ("write", 1, self.NORMAL_INPUT, normal_end,
                  ["write:error=EINTR:when=%d" % first_call(calls, "write", 1)]),
                 ("poll", 0, self.NORMAL_INPUT, normal_end,
                  ["read:error=EAGAIN:when=%d" % first_read,
                   "poll,ppoll:error=EINTR:when=1"])]
        for name, fd, data, output, inject in cases:
            with self.subTest(call=name, input=data):
                outcome, calls = traced_run(self, data, inject=inject)
                self.assertNormalEnd(outcome, output)
                interrupted = [i for i, c in enumerate(calls)
                               if c.injected and c.error == "EINTR"]
                self.assertEqual(len(interrupted), 1, calls)
                i = interrupted[0]
                self.assertEqual((calls[i].name, calls[i].fd, calls[i].result),
                                 (name, fd, -1))
                # The next call of that thread on that stream is the same
                # call again, with the same bytes for a write.
                again = next((c for c in calls[i + 1:]
                              if c.thread == calls[i].thread and c.fd == fd),
                             None)
                self.assertIsNotNone(again, "nothing more on descriptor %d"
                                     % fd)
                self.assertEqual(again.name, name, calls[i:])
                self.assertEqual(again.data, calls[i].data)

    def test_write_that_takes_nothing_is_a_failure(self):
        # A write that takes no byte and gives no error would be made again
        # forever, or taken for done: the program reports it as a device not
        # functioning (31), and not as whatever error an earlier call left,
        # such as that of the poll refused (EINVAL, 87) while standard input
        # seemed to have no data (EAGAIN). A first run counts the calls up to
        # those that strace makes fail or give 0 in the second.
        self.wine_cannot("wine's own writes (to its server) come between the "
                         "program's, so no count of writes finds the program's")
        devnull = self.open_fd(os.devnull, os.O_WRONLY)
        cases = [("pipe", subprocess.PIPE, "normal end", False),
                 ("/dev/null", devnull, "first prompt", False),
                 ("pipe", subprocess.PIPE, "normal end", True)]
        for stdout, fd, where, after_refused_poll in cases:
            with self.subTest(stdout=stdout, after_refused_poll=after_refused_poll):
                _, calls = traced_run(self, self.NORMAL_INPUT, stdout=fd)
                inject = ["write:retval=0:when=%d" % first_call(calls, "write", 1)]
                injected = [("write", 1)]
                if after_refused_poll:
                    inject += ["read:error=EAGAIN:when=%d" % first_call(calls, "read", 0),
                               "poll,ppoll:error=EINVAL:when=1"]
                    injected = [("read", 0), ("poll", 0)] + injected
                outcome, calls = traced_run(self, self.NORMAL_INPUT, stdout=fd,
                                            inject=inject)
                self.assertEqual([(c.name, c.fd) for c in calls if c.injected],
                                 injected, "the calls that strace tampered with")
                origin = self.assertIoError(outcome, ERR_GEN_FAILURE, b"")
                self.assertEqual(origin, reference_origin(self, where))
