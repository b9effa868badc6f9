"""What a suite run is about: the program, the platform it is built for, and
the build's tools that read its file."""

import os
import re
import shlex


class Config:
    program = []      # the command that runs the program, an emulator first
    target = "posix"  # the platform the program is built for: posix or windows
    emulator = ""     # what runs a foreign program: "wine", "qemu-user" or ""
    module_name = ""  # the file name that a failure report must show
    binary = ""       # the program's file, whose symbols tell its functions
    nm = ""           # the build's nm, for those symbols
    readelf = ""      # the build's readelf, for an ELF program's load segments
    objdump = ""      # the build's objdump, for a PE program's image base


CONFIG = Config()


def command_line(text):
    """A command given as one line, split as a shell splits it. Paths of
    files that exist are made absolute: some cases run it from elsewhere."""
    return [os.path.abspath(word) if os.sep in word and os.path.exists(word)
            else word for word in shlex.split(text)]


def file_name(path):
    """What follows the last slash or backslash of a path."""
    return re.split(r"[\\/]", path)[-1]


def emulator_of(program, target):
    """What runs `program` (a command line split into words) when it is not
    run natively: wine for the Windows target, qemu-user for a command
    that starts with a qemu program."""
    if target == "windows":
        return "wine"
    if len(program) > 1 and file_name(program[0]).startswith("qemu-"):
        return "qemu-user"
    return ""
