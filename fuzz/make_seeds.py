#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus.

The seeds are the dialogue's own examples. For fuzz_entry each seed is one
token; for fuzz_dialogue each is an input text, some followed by the mark
FF FF and control bytes that make the streams misbehave (the format is told at
the top of dialogue_fuzzer.cpp). Run it again after changing the lists; the
files it writes are committed.
"""

import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent

TOKENS = [
    # valid at both widths, in both forms
    b"12", b"+7", b"-0", b"00012", b"$1F", b"x1F", b"X1f", b"0x1F", b"0X1F", b"-$10",
    # the boundaries of each width
    b"$FFFFFFFF", b"-$FFFFFFFF", b"$100000000", b"2147483647", b"2147483648",
    b"-2147483648", b"-2147483649", b"9223372036854775807", b"9223372036854775808",
    b"-9223372036854775808", b"-9223372036854775809", b"$8000000000000000",
    b"$FFFFFFFFFFFFFFFF", b"$10000000000000000", b"$0000000000000000000FFFFFFFF",
    # bad tokens
    b"12abc", b"1F", b"1e3", b"1.5", b"1,5", b"+-5", b"--5", b"5-", b"$", b"-", b"+",
    b"0x", b"$-1", b"0x-5", b"$0x1", b"0$10", b"00x10", b"\xc0", b"1\xf2",
    # long tokens
    b"0" * 32 + b"5", b"1" + b"0" * 39,
]

CRLF = b"\r\n"
LF = b"\n"


def lines(*entries, end=LF):
    return b"".join(entry + end for entry in entries)


def controls(streams=0, error_accept=0, reads=(), writes=()):
    """The mark and the control bytes; reads and writes are lists of steps,
    each a byte value or a (207, code) pair for a refusal with any number."""

    def steps(items):
        out = bytearray([len(items)])
        for item in items:
            if isinstance(item, tuple):
                out += bytes([item[0]]) + struct.pack("<I", item[1])
            else:
                out.append(item)
        return bytes(out)

    return b"\xff\xff" + bytes([streams, error_accept]) + steps(reads) + steps(writes)


PIPE, DISK, CONSOLE, UNKNOWN = 0, 1, 2, 3
NO_OUTPUT, NO_INPUT, NO_ERROR = 4, 8, 16

DIALOGUES = {
    # a typical run, with both kinds of line end
    "typical-crlf": lines(b"100", b"7", b"", end=CRLF),
    "typical-lf": lines(b"100", b"7", b""),
    # quotients and refusals
    "ten-by-three": lines(b"10", b"3", b""),
    "ten-by-minus-three": lines(b"10", b"-3", b""),
    "minus-seven-by-minus-ten": lines(b"-7", b"-10", b""),
    "seven-by-minus-two": lines(b"7", b"-2", b""),
    "two-to-the-33-by-two": lines(b"8589934592", b"2", b""),
    "greatest-by-one": lines(b"9223372036854775807", b"1", b""),
    "greatest-by-minus-one": lines(b"9223372036854775807", b"-1", b""),
    "greatest-by-least-32": lines(b"9223372036854775807", b"-2147483648", b""),
    "least-is-always-refused": lines(b"-9223372036854775808", b"-2147483648", b""),
    "equal-is-refused": lines(b"7", b"7", b""),
    "greater-b-is-refused": lines(b"3", b"5", b""),
    "zero-and-zero": lines(b"0", b"0", b""),
    "zero-divisor": lines(b"1", b"0", b""),
    "minus-one-by-zero-is-refused": lines(b"-1", b"0", b""),
    "hex-both": lines(b"$FFFFFFFF", b"$FFFFFFFF", b""),
    "hex-64-bit-pattern": lines(b"$8000000000000000", b"-$7FFFFFFF", b""),
    "hex-prefixes": lines(b"0x7FFFFFFFFFFFFFFF", b"X1f", b""),
    "signs-and-zeros": lines(b"+00012", b"-0", b""),
    "b-out-of-range": lines(b"100", b"2147483648", b""),
    "a-out-of-range": lines(b"9223372036854775808", b"1", b""),
    # what stands around an entry
    "rest-of-line-dropped": lines(b"10 3", b"5", b""),
    "tabs-and-blanks": lines(b"\t 12\t3", b"  4  ", b""),
    "blank-lines-first": lines(b"", b"  ", b"100", b"", b"7", b""),
    "lone-cr-is-no-line-end": b"100\r7\n3\n\n",
    "long-line": lines(b" " * 150 + b"100", b"7" + b" " * 200, b""),
    "token-of-33-bytes": lines(b"0" * 32 + b"5", b"1", b""),
    "token-of-32-bytes": lines(b"0" * 31 + b"5", b"1", b""),
    # bad entries
    "bad-a": lines(b"abc", b"5", b""),
    "bad-b": lines(b"10", b"1.5", b""),
    "cyrillic-entry": lines(b"\xc0\xc1", b"5", b""),
    # end of input
    "empty": b"",
    "only-blanks": b"  \n\n \r\n",
    "no-line-end": b"12",
    "ends-after-a": lines(b"12"),
    "byte-26-after-a": b"12\x1a",
    "byte-26-alone": b"\x1a\n5\n\n",
    "byte-26-in-token": lines(b"12\x1a34", b"5", b""),
    "no-final-line": lines(b"100", b"7"),
    # the streams misbehaving
    "console": lines(b"100", b"7", b"") + controls(CONSOLE),
    "disk-file": lines(b"100", b"7", b"") + controls(DISK),
    "unknown-output": lines(b"100", b"7", b"") + controls(UNKNOWN),
    "no-output": lines(b"100", b"7", b"") + controls(NO_OUTPUT),
    "no-input": lines(b"100", b"7", b"") + controls(NO_INPUT),
    "no-error-stream": lines(b"abc") + controls(NO_ERROR),
    "report-in-short-writes": lines(b"abc") + controls(error_accept=3),
    "byte-at-a-time": lines(b"100", b"7", b"") + controls(reads=[0] * 12),
    "reads-split": lines(b"100", b"-7", b"", end=CRLF) + controls(reads=[1, 3, 2, 0]),
    "read-refused-first": lines(b"100", b"7", b"") + controls(reads=[202]),
    "read-refused-in-token": lines(b"123", b"7", b"") + controls(reads=[1, 203]),
    "read-refused-odd-number": lines(b"100", b"7", b"") + controls(reads=[3, (207, 0x80000001)]),
    "broken-pipe-after-a": lines(b"100", b"7", b"") + controls(reads=[3, 201]),
    "zero-read-after-b": lines(b"100", b"7", b"") + controls(reads=[5, 200]),
    "console-prompt-refused": lines(b"100", b"7", b"") + controls(CONSOLE, writes=[201]),
    "console-line-refused": lines(b"100", b"7", b"") + controls(CONSOLE, writes=[200, 200, 204]),
    "console-short-writes": lines(b"100", b"7", b"") + controls(CONSOLE, writes=[4, 0, 9, 0, 0, 20]),
    "pipe-delivery-refused": lines(b"100", b"7", b"") + controls(writes=[204]),
    "pipe-delivery-cut-short": lines(b"100", b"7", b"") + controls(writes=[19, (207, 5)]),
    "refused-delivery-before-report": lines(b"abc") + controls(DISK, writes=[202]),
}


def write(folder, seeds):
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


def main():
    write(HERE / "corpus" / "entry", {f"token-{i:02}": token for i, token in enumerate(TOKENS)})
    write(HERE / "corpus" / "dialogue", DIALOGUES)


if __name__ == "__main__":
    main()
