"""A pseudo-terminal that passes the program's bytes as they are, and the
reading of what reaches it."""

import errno
import os
import pty
import select
import termios
import time

from harness.process import TIMEOUT


def open_terminal():
    """(master, slave) of a pseudo-terminal: no echo, no output processing,
    no signal keys; lines kept (Ctrl+D ends input)."""
    master, slave = pty.openpty()
    attrs = termios.tcgetattr(slave)
    attrs[0] &= ~(termios.ICRNL | termios.INLCR | termios.IGNCR
                  | termios.IXON | termios.ISTRIP)
    attrs[1] &= ~termios.OPOST
    attrs[3] &= ~(termios.ECHO | termios.ISIG | termios.IEXTEN)
    attrs[3] |= termios.ICANON
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    return master, slave


def read_some(master, timeout):
    """What reaches the terminal within `timeout` seconds: b'' when nothing
    does, None once every slave end has closed."""
    readable, _, _ = select.select([master], [], [], timeout)
    if not readable:
        return b""
    try:
        data = os.read(master, 4096)
    except OSError as e:
        if e.errno == errno.EIO:  # how the master learns that the slaves closed
            return None
        raise
    return data or None


def read_until_closed(master):
    """Everything that reaches the terminal until every slave end has closed.
    A terminal still open after TIMEOUT seconds fails the case: what it was
    shown by then may not be all."""
    seen = b""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        chunk = read_some(master, 0.5)
        if chunk is None:
            return seen
        seen += chunk
    raise AssertionError("the terminal was still open after %d s; it was "
                         "shown %r" % (TIMEOUT, seen))
