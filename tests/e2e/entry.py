"""The syntax and range of the two entries, A (64-bit) and B (32-bit)."""

from oracle import BAD, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN, entry_input
from program_case import ProgramTestCase


def a_probes(value):
    """Divisors that make the outcome tell the value of A."""
    if value is BAD:
        return [1]                           # refused before B is read
    if value >= 0:
        return [-1]                          # quotient is -A
    probes = []
    if value >= INT32_MIN:
        probes.append(value)                 # refused: A <= value
    if value - 1 >= INT32_MIN:
        probes.append(value - 1)             # quotient 0: A > value - 1
    if value < INT32_MIN:
        probes.append(INT32_MIN)
    return probes


# Tokens that are invalid at both widths.
INVALID_TOKENS = [
    b"12abc", b"1F", b"1e3", b"1.5", b"1,5", b"+-5", b"-+5", b"--5", b"++5",
    b"5-", b"$", b"-", b"+", b"- 5", b"x", b"X", b"0x", b"0X", b"-$", b"$-1",
    b"$+1", b"0x-5", b"$0x1", b"0$10", b"00x10", b"xx1", b"$$1", b"$G",
    b"0x1G", b"#5", b"5$", b"\xc0", b"1\xc0", b"\xd6\xe5", b"\x7f", b"1\xff",
    b"1" + b"0" * 39, b"0" * 32 + b"5", b"0" * 32 + b"\xc0",
    b"$" + b"0" * 31 + b"1",
    # The bytes just outside each class: ! (the first token byte), / and :
    # around 0 to 9, @ and G around A to F, ` and g around a to f.
    b"!", b"10!", b"!10", b"1/", b"1:", b"/", b":", b"$/", b"$:", b"$@",
    b"x1@", b"$`", b"0x1`", b"$g", b"X1g",
]


class Entry(ProgramTestCase):
    """The syntax and range of the A (64-bit) and B (32-bit) entries."""

    A_CASES = [
        (b"12", 12), (b"   12   ", 12), (b"\t12", 12), (b"+7", 7), (b"-0", 0),
        (b"0", 0), (b"00012", 12), (b"$1F", 31), (b"x1F", 31), (b"X1f", 31),
        (b"0x1F", 31), (b"0X1F", 31), (b"$abcDEF", 0xABCDEF), (b"+$10", 16),
        (b"-$10", -16), (b"-x10", -16), (b"-0x10", -16),
        (b"$FFFFFFFF", 4294967295), (b"-$FFFFFFFF", -4294967295),
        (b"$A", 10), (b"$F", 15), (b"$a", 10), (b"$f", 15), (b"$90", 144),
        (b"$ABCDEF", 0xABCDEF), (b"xabcdef", 0xABCDEF),
        (b"$0123456789ABCDEF", 0x0123456789ABCDEF),
        (b"0x0123456789abcdef", 0x0123456789ABCDEF), (b"0123456789", 123456789),
        (b"$100000000", 4294967296), (b"2147483647", 2147483647),
        (b"2147483648", 2147483648), (b"-2147483648", -2147483648),
        (b"-2147483649", -2147483649),
        (b"9223372036854775807", INT64_MAX),
        (b"-9223372036854775808", INT64_MIN),
        (b"-0009223372036854775808", INT64_MIN),
        (b"$7FFFFFFFFFFFFFFF", INT64_MAX), (b"$8000000000000000", INT64_MIN),
        (b"-$8000000000000000", INT64_MIN), (b"$FFFFFFFFFFFFFFFF", -1),
        (b"-$FFFFFFFFFFFFFFFF", 1), (b"$00000000FFFFFFFFFFFFFFFF", -1),
        (b"0" * 31 + b"7", 7), (b"0" * 32, 0), (b"-" + b"0" * 30 + b"9", -9),
        (b"9223372036854775808", BAD), (b"-9223372036854775809", BAD),
        (b"$10000000000000000", BAD), (b"99999999999999999999", BAD),
    ]

    B_CASES = [
        (b"12", 12), (b"  12  ", 12), (b"+7", 7), (b"-0", 0), (b"00012", 12),
        (b"$1F", 31), (b"x1F", 31), (b"X1f", 31), (b"0x1F", 31),
        (b"0X1F", 31), (b"-$10", -16), (b"$FFFFFFFF", -1),
        (b"$A", 10), (b"$F", 15), (b"$a", 10), (b"$f", 15), (b"$90", 144),
        (b"$ABCDEF", 0xABCDEF), (b"xabcdef", 0xABCDEF),
        (b"0XFEDCBA98", -19088744), (b"0123456789", 123456789),
        (b"-$FFFFFFFF", 1), (b"$80000000", INT32_MIN),
        (b"-$80000000", INT32_MIN), (b"$7FFFFFFF", INT32_MAX),
        (b"$000000000FFFFFFFF", -1), (b"2147483647", INT32_MAX),
        (b"-2147483648", INT32_MIN), (b"-0002147483648", INT32_MIN),
        (b"0" * 31 + b"3", 3), (b"0" * 32, 0),
        (b"$100000000", BAD), (b"2147483648", BAD), (b"-2147483649", BAD),
        (b"9223372036854775807", BAD), (b"-9223372036854775808", BAD),
        (b"$8000000000000000", BAD), (b"$FFFFFFFFFFFFFFFF", BAD),
        (b"4294967296", BAD),
    ]

    def test_a_entry(self):
        for token, value in self.A_CASES + [(t, BAD) for t in INVALID_TOKENS]:
            with self.subTest(token=token):
                for b in a_probes(value):
                    self.assertDialogue(entry_input(token, b, ""), value, b)

    def test_b_entry(self):
        # With A the greatest 64-bit value the quotient tells B exactly.
        for token, value in self.B_CASES + [(t, BAD) for t in INVALID_TOKENS]:
            with self.subTest(token=token):
                self.assertDialogue(entry_input(INT64_MAX, token, ""),
                                    INT64_MAX, value)

    def test_hexadecimal_a_then_a_short_b(self):
        # B's token is shorter than A's: what is left of A's bytes beyond
        # B's end must never be taken for a part of B.
        cases = [(b"0x10", 16, b"-", BAD), (b"0x5", 5, b"0", 0),
                 (b"$10", 16, b"-", BAD), (b"x10", 16, b"+", BAD),
                 (b"0x5", 5, b"-0", 0), (b"0x25", 37, b"05", 5),
                 (b"$FF", 255, b"$", BAD), (b"0x20", 32, b"0x", BAD)]
        for a_token, a, b_token, b in cases:
            with self.subTest(a=a_token, b=b_token):
                self.assertDialogue(entry_input(a_token, b_token, ""), a, b)

    def test_token_of_32_bytes_ends_at_a_blank_or_line_end(self):
        zeros = b"0" * 32
        cases = [
            (zeros + b"\n-1\n\n", 0, -1),
            (zeros + b" 5\n-1\n\n", 0, -1),
            (zeros + b"\t5\n-1\n\n", 0, -1),
            (zeros + b"\r\n-1\r\n\r\n", 0, -1),
            (b"100\n" + b"0" * 31 + b"7", 100, 7),    # then end of input
            (b"5\n" + zeros, 5, 0),                   # B is 0
        ]
        for data, a, b in cases:
            with self.subTest(data=data):
                self.assertDialogue(data, a, b)

    def test_end_of_input_reads_as_zero(self):
        cases = [
            (b"12", 12, 0),             # B at end of input: division by zero
            (b"12\n", 12, 0),
            (b"-12", -12, 0),
            (b"-12\n\n\n   ", -12, 0),
        ]
        for data, a, b in cases:
            with self.subTest(data=data):
                self.assertDialogue(data, a, b)

    def test_byte_26_ends_input(self):
        cases = [
            (b"\x1a100\n7\n\n", 0, 0),
            (b"100\n\x1a7\n\n", 100, 0),
            (b"100\n   \x1a\n7\n\n", 100, 0),
            (b"100\x1a\n7\n\n", 100, 0),
            (b"-100\n7\x1a5\n\n", -100, 7),
            (b"1000\n7\n\x1a", 1000, 7),
        ]
        for data, a, b in cases:
            with self.subTest(data=data):
                self.assertDialogue(data, a, b)

    def test_control_bytes_separate_like_blanks(self):
        for sep in [b"\x00", b"\x01", b"\x0b", b"\x0c", b"\x1b", b"\x1f",
                    b" "]:
            with self.subTest(sep=sep):
                self.assertDialogue(sep + b"100" + sep + b"3\n" + sep + b"7"
                                    + sep + b"\n\n", 100, 7)
