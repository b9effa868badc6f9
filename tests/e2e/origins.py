"""Where a failure's origin lies: the origins of reference failures, and the
program's own functions, from its symbols, to tell which holds an origin."""

import os
import re
import subprocess
import unittest

from harness.config import CONFIG
from harness.process import TIMEOUT, run_program
from oracle import (CODE_BAD_NUMBER, ERR_DISK_FULL, ERR_NO_DATA, PROMPT_A,
                    PROMPTS)
from streams import run_with_reader_gone

# Origins of reference failures, measured once per run.
_origins = {}


def reference_origin(test, name):
    """Origin of a reference failure: 'first prompt', 'bad A', 'bad B',
    'normal end' (the delivery at the end) or 'report step'."""
    if name not in _origins:
        if name == "first prompt":
            # A character device delivers at once: the prompt's own write.
            with open("/dev/full", "wb") as full:
                outcome = run_program(b"100\n7\n\n", stdout=full)
            _origins[name] = test.assertIoError(outcome, ERR_DISK_FULL, b"")
        elif name == "normal end":
            outcome = run_with_reader_gone(b"100\n7\n\n", "stdout")
            _origins[name] = test.assertIoError(outcome, ERR_NO_DATA)
        elif name == "bad A":
            outcome = run_program(b"x\n7\n\n")
            _origins[name] = test.assertIoError(outcome, CODE_BAD_NUMBER,
                                                PROMPT_A)
        elif name == "bad B":
            outcome = run_program(b"100\nx\n\n")
            _origins[name] = test.assertIoError(outcome, CODE_BAD_NUMBER,
                                                PROMPTS)
        elif name == "report step":
            # The delivery ahead of a report fails, and that is reported.
            outcome = run_with_reader_gone(b"x\n", "stdout")
            _origins[name] = test.assertIoError(outcome, ERR_NO_DATA)
        else:
            raise ValueError(name)
    return _origins[name]


# The program's own symbols and load base, read once per run.
_layout = {}

NM_LINE_RE = re.compile(
    r"^([0-9a-fA-F]+) (?:([0-9a-fA-F]{8,}) )?([A-Za-z]) (.+)$")


def _tool_output(argv):
    try:
        return subprocess.run(argv, capture_output=True, check=True,
                              timeout=TIMEOUT).stdout.decode("latin-1")
    except (OSError, subprocess.SubprocessError) as e:
        raise unittest.SkipTest("%s failed: %s" % (argv[0], e))


def _load_base():
    """The address at which the module's offsets start, as linked."""
    if CONFIG.target == "windows":
        if not CONFIG.objdump:
            raise unittest.SkipTest("no objdump for this build: the image "
                                    "base of the program is unknown")
        text = _tool_output([CONFIG.objdump, "-p", CONFIG.binary])
        match = re.search(r"^ImageBase\s+([0-9a-fA-F]+)$", text, re.M)
        if not match:
            raise unittest.SkipTest("%s gives no ImageBase for %s"
                                    % (CONFIG.objdump, CONFIG.binary))
        return int(match.group(1), 16)
    # The lowest load segment: for a program linked at a fixed address (the
    # static release build) its address; for a position-independent one 0.
    if not CONFIG.readelf:
        raise unittest.SkipTest("no readelf for this build: the load "
                                "segments of the program are unknown")
    text = _tool_output([CONFIG.readelf, "-lW", CONFIG.binary])
    loads = [int(line.split()[2], 16) for line in text.splitlines()
             if line.split()[:1] == ["LOAD"]]
    if not loads:
        raise unittest.SkipTest("%s shows no load segment in %s"
                                % (CONFIG.readelf, CONFIG.binary))
    return min(loads)


def _functions():
    """{name: (start, end)} of the program's functions, names without their
    parameter lists; a function without a size ends at the next symbol."""
    if not CONFIG.nm:
        raise unittest.SkipTest("no nm for this build: the program's "
                                "functions are unknown")
    text = _tool_output([CONFIG.nm, "-C", "-n", "-S", "--defined-only",
                         CONFIG.binary])
    symbols = []
    for line in text.splitlines():
        match = NM_LINE_RE.match(line)
        if match and match.group(3) in "tTwW":
            size = int(match.group(2), 16) if match.group(2) else None
            symbols.append((int(match.group(1), 16), size, match.group(4)))
    functions = {}
    for i, (start, size, name) in enumerate(symbols):
        if size is None:
            later = [a for a, _, _ in symbols[i + 1:] if a > start]
            if not later:
                continue
            size = later[0] - start
        functions.setdefault(name.split("(")[0], (start, start + size))
    return functions


def program_layout():
    """(load base, functions) of the program; skips the test, saying why,
    when the build's tools or the program's symbols are not there."""
    if "skip" in _layout:
        raise unittest.SkipTest(_layout["skip"])
    if not _layout:
        try:
            if not CONFIG.binary or not os.path.exists(CONFIG.binary):
                raise unittest.SkipTest("the program's file is not known "
                                        "(--binary)")
            functions = _functions()
            if "RunDialogue" not in functions:
                raise unittest.SkipTest("%s has no symbol RunDialogue: a "
                                        "stripped build" % CONFIG.binary)
            _layout["value"] = (_load_base(), functions)
        except unittest.SkipTest as e:
            _layout["skip"] = str(e)
            raise
    return _layout["value"]
