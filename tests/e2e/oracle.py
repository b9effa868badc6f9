"""What the program must do, as the suite knows it: its texts as the bytes it
writes, the error numbers and messages of its reports, and the outcome of the
dialogue for any A and B. The suite keeps this copy of its own on purpose: it
checks the program against it."""

from collections import namedtuple

# The texts, Windows-1251 bytes.
PROMPT_A = bytes.fromhex("C2E2E5E4E8F2E520F7E8F1EBEE20C03D20")
PROMPT_B = bytes.fromhex("C2E2E5E4E8F2E520F7E8F1EBEE20C23D20")
RESULT_PREFIX = bytes.fromhex(
    "D6E5EBEEF7E8F1EBE5EDEDEEE520E4E5EBE5EDE8E520C020EDE020C220F0E0E2EDEE20")
REFUSAL_TEXT = bytes.fromhex("C020E4EEEBE6EDEE20E1FBF2FC20E1EEEBFCF8E520C2")
CRLF = b"\r\n"

PROMPTS = PROMPT_A + PROMPT_B
REFUSAL_OUTPUT = PROMPTS + REFUSAL_TEXT + CRLF

# The same texts in letters, as a terminal that shows UTF-8 must show them:
# spelled here, not converted from the bytes above.
PROMPT_A_LETTERS = "Введите число А= "
PROMPT_B_LETTERS = "Введите число В= "
RESULT_PREFIX_LETTERS = "Целочисленное деление А на В равно "
REFUSAL_LETTERS = "А должно быть больше В"

INT32_MIN, INT32_MAX = -2 ** 31, 2 ** 31 - 1
INT64_MIN, INT64_MAX = -2 ** 63, 2 ** 63 - 1

# Windows error numbers the program reports for these conditions.
ERR_INVALID_FUNCTION = 1     # read of a directory (EISDIR)
ERR_ACCESS_DENIED = 5        # fd not open for that direction (EBADF)
ERR_GEN_FAILURE = 31         # a device not functioning: a write that took nothing
ERR_DISK_FULL = 112          # ENOSPC
ERR_FILE_TOO_LARGE = 223     # beyond the file-size limit (EFBIG)
ERR_NO_DATA = 232            # pipe without a reader (EPIPE)
ERR_IO_DEVICE = 1117         # a terminal whose other side has closed (EIO)
CODE_NO_INPUT = 104          # standard input cannot be opened
CODE_NO_OUTPUT = 105         # standard output cannot be set up
CODE_BAD_NUMBER = 106

# Error numbers that may stand for another one under the Windows target:
# wine gives 233 for a pipe without a reader, 6 (invalid handle) for a read
# or write that the handle's access does not allow and 21 (a device not
# ready) for a terminal that hangs up.
WINDOWS_ALTERNATIVES = {ERR_NO_DATA: (ERR_NO_DATA, 233),
                        ERR_ACCESS_DENIED: (ERR_ACCESS_DENIED, 6),
                        ERR_IO_DEVICE: (ERR_IO_DEVICE, 21)}

# A write beyond the file-size limit under wine (wine 8, measured): the bytes
# that fit are written, and the next WriteFile fails with 31 (a device not
# functioning) where Linux gives EFBIG, every time; never with 223.
WINE_FILE_TOO_LARGE = ERR_GEN_FAILURE

IO_MESSAGES = {
    2: "File not found",
    3: "Invalid filename",
    4: "Too many open files",
    5: "File access denied",
    100: "Read beyond end of file",
    101: "Disk full",
    106: "Invalid numeric input",
}


def io_message(code):
    return IO_MESSAGES.get(code, "I/O error %d" % code)


def tdiv(a, b):
    """Integer division truncated toward zero."""
    q = abs(a) // abs(b)
    return -q if (a < 0) != (b < 0) else q


def result_line(quotient):
    return RESULT_PREFIX + str(quotient).encode("ascii") + CRLF


def as_utf8(output):
    """The program's output as a terminal that shows UTF-8 gets it."""
    return output.decode("cp1251").encode("utf-8")


def entry_input(*lines):
    """Input that types each of `lines` (bytes, or anything str() spells) and
    Enter."""
    return b"".join(
        (line if isinstance(line, bytes) else str(line).encode()) + b"\n"
        for line in lines)


BAD = None  # an entry that is not a number of its width

# What a dialogue gives: its standard output, and the failure report's class
# and message, or None for a normal end.
Expected = namedtuple("Expected", "out failure")


def expected_dialogue(a, b):
    """The outcome of the dialogue for the entries A = a and B = b, either
    of which may be BAD."""
    bad_number = ("EInOutError", io_message(CODE_BAD_NUMBER))
    if a is BAD:
        return Expected(PROMPT_A, bad_number)
    if b is BAD:
        return Expected(PROMPTS, bad_number)
    if b >= a:
        return Expected(REFUSAL_OUTPUT, None)
    if b == 0:
        return Expected(PROMPTS, ("EDivByZero", "Division by zero"))
    return Expected(PROMPTS + result_line(tdiv(a, b)), None)
