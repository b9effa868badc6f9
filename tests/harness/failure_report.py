"""The form of the program's failure report on standard error."""

import re
from collections import namedtuple

# Three lines: the class, module and origin; the message with its full stop;
# an empty line.
REPORT_RE = re.compile(
    rb"Exception ([A-Za-z]+) in module ([^\r\n]*) at ([0-9A-F]{8})\.\r\n"
    rb"([^\r\n]*)\r\n\r\n")

Report = namedtuple("Report", "class_name module origin message")


def read_report(err):
    """The report that standard error holds, and nothing else; None when it
    holds anything other than one whole report."""
    match = REPORT_RE.fullmatch(err)
    if match is None:
        return None
    class_name, module, origin, message = match.groups()
    return Report(class_name.decode(), module.decode("latin-1"),
                  origin.decode(), message.decode("latin-1"))
