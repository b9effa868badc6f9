"""The standard streams that cases hand the program, and their handling while
it runs."""

import fcntl
import functools
import os
import resource
import select
import signal
import socket
import struct
import termios
import threading
import time

from harness.process import TIMEOUT, run_program

QUIET_WAIT = 0.3  # how long to watch for output that must not come, seconds


def run_with_reader_gone(data, stream):
    """Run with `stream` ("stdout" or "stderr") a pipe whose reader has gone."""
    r, w = os.pipe()
    os.close(r)
    try:
        return run_program(data, **{stream: w})
    finally:
        os.close(w)


def unread_bytes(fd):
    """How many bytes wait to be read from the pipe or socket of `fd`."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]


def wait_until_read(fd):
    """Wait until what was written to the pipe `fd` (or what waits at the
    socket `fd`) has all been read."""
    deadline = time.monotonic() + TIMEOUT
    while unread_bytes(fd):
        if time.monotonic() > deadline:
            raise AssertionError("input still unread after %d s" % TIMEOUT)
        time.sleep(0.01)


def proc_file(pid, name):
    """The bytes of /proc/PID/NAME; none once the process has gone."""
    try:
        with open("/proc/%d/%s" % (pid, name), "rb") as f:
            return f.read()
    except (FileNotFoundError, ProcessLookupError):
        return b""


def traced_child(pid):
    """The process that the tracer `pid` started, once it runs the program.
    strace first forks short-lived children of its own, to learn what ptrace
    can do: like the program's process until its exec, they run strace's
    command line, and they are gone a moment later."""
    tracer = proc_file(pid, "cmdline")
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        for child in proc_file(pid, "task/%d/children" % pid).split():
            command = proc_file(int(child), "cmdline")
            if command and command != tracer:
                return int(child)
        time.sleep(0.01)
    raise AssertionError("the tracer ran no program in %d s" % TIMEOUT)


def fill_pipe(fd):
    """Write to the non-blocking pipe `fd` until it is full; give how many
    bytes it holds."""
    filled = 0
    try:
        while True:
            filled += os.write(fd, b"f" * 4096)
    except BlockingIOError:
        pass
    return filled


def read_to_end(fd):
    """Everything that comes from `fd` until its end."""
    received = b""
    while True:
        chunk = os.read(fd, 65536)
        if not chunk:
            return received
        received += chunk


def feed(target, data):
    """Write input to a pipe (file object or fd); False once it has no reader.

    A program that ended early is then judged by its output and status."""
    try:
        if isinstance(target, int):
            os.write(target, data)
        else:
            target.write(data)
            target.flush()
        return True
    except BrokenPipeError:
        return False


def quiet_for(fd, seconds):
    """True when nothing becomes readable on fd within `seconds`."""
    readable, _, _ = select.select([fd], [], [], seconds)
    return not readable


def close_fd_in_child(fd):
    def close():
        os.close(fd)
    return close


def signal_in_mask(mask_line, signum):
    """Whether a signal mask line of /proc/<pid>/status (SigIgn, SigBlk)
    holds `signum`."""
    return bool(int(mask_line.split()[1], 16) >> (signum - 1) & 1)


def limit_file_size(limit, ignore_signal):
    """A preexec_fn: the file-size limit `limit` bytes, with SIGXFSZ ignored
    or at its default action. For the default it makes sure, from the
    kernel's own view of the child, that the signal is neither ignored nor
    blocked: a child that is not killed by it proves nothing otherwise."""
    def prepare():
        signal.signal(signal.SIGXFSZ,
                      signal.SIG_IGN if ignore_signal else signal.SIG_DFL)
        if not ignore_signal:
            signal.pthread_sigmask(signal.SIG_UNBLOCK, [signal.SIGXFSZ])
            with open("/proc/self/status") as status:
                masks = [line for line in status
                         if line.startswith(("SigIgn:", "SigBlk:"))]
            if len(masks) != 2 or any(signal_in_mask(line, signal.SIGXFSZ)
                                      for line in masks):
                raise RuntimeError("SIGXFSZ not at its default: %r" % masks)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return prepare


def signals_at_their_defaults():
    """A preexec_fn: every signal at its default action and none blocked, as
    no shell or test runner may leave them, so that what the program blocks
    or ignores is its own doing."""
    def prepare():
        for number in signal.valid_signals():
            if number not in (signal.SIGKILL, signal.SIGSTOP):
                try:
                    signal.signal(number, signal.SIG_DFL)
                except (OSError, ValueError):
                    pass  # the C library's own real-time signals
        signal.pthread_sigmask(signal.SIG_SETMASK, [])
    return prepare


def signal_masks(pid):
    """{"SigBlk": set, "SigIgn": set}: the signals that process `pid`
    blocks and ignores, as the kernel shows them."""
    masks = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            name, _, value = line.partition(":")
            if name in ("SigBlk", "SigIgn"):
                bits = int(value, 16)
                masks[name] = {n for n in range(1, 65) if bits >> (n - 1) & 1}
    return masks


@functools.lru_cache(maxsize=None)
def read_syscall():
    """The number of the read system call in /proc/PID/syscall, as this
    kernel shows it: a thread of the tests' own waits in a read, and its
    line says. (Under qemu-user the kernel sees the emulator's calls, the
    host's, whatever the program was built for.)"""
    ours, theirs = os.pipe()
    reader = threading.Thread(target=os.read, args=(ours, 1))
    reader.start()
    try:
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            with open("/proc/self/task/%d/syscall" % reader.native_id) as f:
                words = f.read().split()
            if len(words) > 1 and int(words[1], 16) == ours:
                return words[0]
            time.sleep(0.01)
        raise AssertionError("a thread did not come to read a pipe in %d s" % TIMEOUT)
    finally:
        os.write(theirs, b"x")
        reader.join()
        os.close(ours)
        os.close(theirs)


def wait_until_reading(pid, fd):
    """Wait until process `pid` waits in a read of descriptor `fd`."""
    number = read_syscall()
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        with open("/proc/%d/syscall" % pid) as f:
            words = f.read().split()
        if len(words) > 1 and words[0] == number and int(words[1], 16) == fd:
            return
        time.sleep(0.01)
    raise AssertionError("the program did not come to read descriptor %d "
                         "in %d s" % (fd, TIMEOUT))


def socket_with_time_limit(option):
    """(ours, theirs): a connected pair of Unix stream sockets, `theirs` (for
    the program) with a receive or send time limit (SO_RCVTIMEO,
    SO_SNDTIMEO) longer than any case. A call that waits on such a socket
    fails with EINTR when the process is stopped and continued."""
    ours, theirs = socket.socketpair()
    theirs.setsockopt(socket.SOL_SOCKET, option, struct.pack("ll", 10 * TIMEOUT, 0))
    return ours, theirs


def fill_socket(sock):
    """Send through `sock` until its peer has all that it takes unread; give
    how many bytes that is."""
    filled = 0
    try:
        while True:
            filled += sock.send(b"f" * 4096, socket.MSG_DONTWAIT)
    except BlockingIOError:
        pass
    return filled


def process_state(pid):
    """The state letter of /proc/<pid>/stat: S while it waits on a call, T
    while it is stopped."""
    with open("/proc/%d/stat" % pid) as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


def await_state(pid, state):
    """Waits until the process `pid` is in `state`; False if it has ended
    instead."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        now = process_state(pid)
        if now == state:
            return True
        if now in ("Z", "X"):
            return False
        if time.monotonic() > deadline:
            raise AssertionError("process %d in state %s, not %s, after %d s"
                                 % (pid, now, state, TIMEOUT))
        time.sleep(0.01)


def stop_and_continue(pid, times=2):
    """Stops the process `pid` while it waits, and lets it go on, `times`
    times, as a shell's Ctrl+Z and fg do; less often if it ends."""
    for _ in range(times):
        if not await_state(pid, "S"):
            return
        os.kill(pid, signal.SIGSTOP)
        await_state(pid, "T")
        os.kill(pid, signal.SIGCONT)
