"""The examples that the project's documents show, read out of them so that
the suites can run each one against the built program.

An example is a block of a document:
  - in Markdown, a fenced block: `console` for commands, `text` for a screen;
  - in the manual page, a block between .EX and .EE.
A block whose lines start with a prompt holds commands, each followed by
what it prints: "$ " starts a command for sh, "C:\\> " one for cmd. Any other
block is a screen: what a terminal or console shows while the program runs,
what the user typed included."""

import os
import re
from collections import namedtuple

SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The documents whose examples are run, by their path in the source tree:
# the front door, the manual page (and with it the Windows archive's
# README.txt, which is made from it) and the Linux packages' README.
DOCUMENTS = ("README.md", "doc/divide.1", "packaging/README.md")

PROMPTS = {"$ ": "sh", "C:\\> ": "cmd"}

# A block: where it stands (document:line), and its lines.
Block = namedtuple("Block", "where lines")
# A command of a session block, the shell that runs it and what it prints.
Command = namedtuple("Command", "where shell text output")

# The failure report's first line: its position in the program differs from
# build to build, so any eight hexadecimal digits stand for it.
POSITION = re.compile(r"(?m)^(Exception \S+ in module .* at )[0-9A-F]{8}(\.)$")


def same_but_positions(text):
    return POSITION.sub(r"\1<position>\2", text)


def read(document):
    with open(os.path.join(SOURCE_ROOT, document), encoding="utf-8") as f:
        return f.read().split("\n")


def markdown_blocks(document):
    """The fenced blocks of a Markdown document whose info string is
    `console` or `text`."""
    blocks, lines, start, kind = [], None, 0, None
    for number, line in enumerate(read(document), 1):
        if lines is None:
            fence = re.fullmatch(r"```(\S*).*", line)
            if fence:
                kind, lines, start = fence.group(1), [], number
        elif line == "```":
            if kind in ("console", "text"):
                blocks.append(Block("%s:%d" % (document, start), lines))
            lines = None
        else:
            lines.append(line)
    return blocks


# The escapes that the manual page's examples use, as the text they stand for.
ROFF_ESCAPES = {"-": "-", "e": "\\", "&": "", "~": " ", " ": " ",
                "(aq": "'", "(rs": "\\", "fB": "", "fI": "", "fR": "", "fP": ""}
ROFF_ESCAPE = re.compile(r"\\(\[u([0-9A-F]{4})\]|\*\[([^\]]+)\]|\([a-z]{2}|f[BIRP]|.)")


def roff_text(line, strings, where):
    def replace(match):
        if match.group(2):
            return chr(int(match.group(2), 16))
        if match.group(3):
            return roff_text(strings[match.group(3)], strings, where)
        if match.group(1) in ROFF_ESCAPES:
            return ROFF_ESCAPES[match.group(1)]
        raise ValueError("%s: the examples' reader knows no escape \\%s"
                         % (where, match.group(1)))
    return ROFF_ESCAPE.sub(replace, line)


def roff_blocks(document):
    """The .EX blocks of a manual page, as the text that they show. Control
    lines inside a block (a conditional around part of it) show nothing."""
    blocks, lines, start, strings = [], None, 0, {}
    for number, line in enumerate(read(document), 1):
        where = "%s:%d" % (document, number)
        # A string defined (.ds) or appended to (.as); a leading double
        # quote keeps the blanks that follow it.
        string = re.fullmatch(r"\.(ds|as) (\S+) \"?(.*)", line)
        if string:
            request, name, text = string.groups()
            strings[name] = (strings[name] if request == "as" else "") + text
        elif line == ".EX":
            lines, start = [], number
        elif line == ".EE":
            blocks.append(Block("%s:%d" % (document, start), lines))
            lines = None
        elif lines is not None and not line.startswith("."):
            lines.append(roff_text(line, strings, where))
    return blocks


def blocks_of(document):
    return roff_blocks(document) if document.endswith(".1") else markdown_blocks(document)


def shell_of(line):
    for prompt, shell in PROMPTS.items():
        if line.startswith(prompt):
            return shell, line[len(prompt):]
    return None, None


def is_session(block):
    return bool(block.lines) and shell_of(block.lines[0])[0] is not None


def commands(block):
    """The commands of a session block, each with the lines below it."""
    found = []
    for line in block.lines:
        shell, text = shell_of(line)
        if shell:
            found.append(Command(block.where, shell, text, []))
        else:
            found[-1].output.append(line)
    return found


def sessions(document):
    return [command for block in blocks_of(document) if is_session(block)
            for command in commands(block)]


def screens(document):
    return [block for block in blocks_of(document) if not is_session(block)]
