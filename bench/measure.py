#!/usr/bin/env python3
"""Measures divide beside the floor program and prints one table.

Run it through bench/run, which builds everything first. Every program runs
with an empty environment and with standard input a pipe that holds the whole
input before the program starts, so that each run reads the same way. The
runs to a terminal are the exception: standard input and output are then a
pseudo-terminal with the input typed ahead, and the environment holds LC_ALL
alone (C.UTF-8 or ru_RU.CP1251).

Usage: python3 bench/measure.py --build BUILD_DIR [--rounds N] [--dynamic DIVIDE]
                                [--non-pie DIVIDE]
                                [--windows LABEL BUILD_DIR]... [--baseline DIVIDE]
                                [--results FILE]

--dynamic names divide linked dynamically, to measure for scale.

--non-pie names divide linked static but not position-independent
(DIVIDE_PIE=OFF), to show what the position-independent link costs.

--windows names a Windows build (its divide.exe and bench/divide_floor.exe)
and the label of its rows; it may be given once for each compiler.

--baseline names another divide (an earlier build, say) to measure beside
this one in the rows of the runs to a terminal.

--results names the file that the table is written to, with the commit and
the tools' versions (bench/run gives bench/results.md).

Only figures that are the same from run to run decide: instructions, system
calls, the bytes of each write, sizes, peak memory. Times are measured and
shown, for information, with no target.

Exit status: 0 when every target holds, 1 when one is missed.
"""

import argparse
import collections
import json
import os
import platform
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SCENARIOS = {
    "normal": b"100\n7\n\n",   # 100, 7, Enter: the quotient
    "refusal": b"7\n100\n\n",  # B not less than A: the refusal line
    "failure": b"abc\n",       # a bad entry: an error raised, reported, exit 1
}
NORMAL_INPUT = SCENARIOS["normal"]

# The same normal run as people would otherwise do it, for scale.
SHELL_SCRIPT = "read a; read b; read c; echo $((a / b))"
PYTHON_SCRIPT = "a=int(input());b=int(input());input();print(a//b if b<a else 'no')"
OTHERS = [
    ("expr 100 / 7", ["/usr/bin/expr", "100", "/", "7"]),
    ("sh arithmetic", ["/bin/sh", "-c", SHELL_SCRIPT]),
    ("python3 one-liner", [sys.executable, "-c", PYTHON_SCRIPT]),
]


class Target:
    """A figure's target: `text` shows it as `shown` shows the figure, and
    `verdict` says whether a figure keeps it."""

    def verdict(self, figure):
        return "pass" if self.holds(figure) else "MISS"


class AtMost(Target):
    def __init__(self, limit):
        self.limit = limit

    def holds(self, figure):
        return figure <= self.limit

    def text(self, shown):
        return "<= " + shown(self.limit)


class Exactly(Target):
    def __init__(self, expected):
        self.expected = expected

    def holds(self, figure):
        return figure == self.expected

    def text(self, shown):
        return shown(self.expected)


class ForScale(Target):
    """No target: the row is there to show the scale of divide's figures."""

    def verdict(self, figure):
        return ""

    def text(self, shown):
        return "for scale"


# The targets, each named once. A target is set on the figure beside its
# reference (the ratio, or for system calls the difference), or on the figure
# itself where it stands alone.
INSTRUCTIONS_TARGETS = {"normal": AtMost(1.10), "failure": AtMost(1.25)}
EXTRA_CALLS_TARGETS = {"normal": AtMost(3), "failure": AtMost(3)}
PEAK_MEMORY_TARGET = AtMost(1.10)
FAILURE_STACK_TARGET = AtMost(1024)     # bytes of stack beyond the normal run's
LINUX_SIZE_TARGET = AtMost(1.03)        # stripped, beside the floor's
WINDOWS_SIZE_TARGET = AtMost(28_672)    # bytes, stripped
WINDOWS_FLOOR_TARGET = AtMost(1.60)     # beside the Windows floor and the resources
CONVERSION_TARGET = AtMost(0.90)        # ConvertToken's instructions beside from_chars'
FOR_SCALE = ForScale()

# The normal run's writes to standard output, bytes each. At a terminal, one
# per prompt and line: UTF-8 (two bytes for each Cyrillic letter), or the
# Windows-1251 bytes where the locale names another codeset. To a pipe or a
# file, the Windows-1251 bytes all in one write.
TERMINAL_WRITES = Exactly([17, 17, 39])
UTF8_TERMINAL_WRITES = Exactly([30, 30, 68])
WHOLE_DIALOGUE = Exactly([sum(TERMINAL_WRITES.expected)])

# The environments of the runs to a terminal: one whose locale names UTF-8
# and one whose locale names another codeset (the program loads no locale, so
# that one need not exist).
TERMINAL_LOCALES = [
    ("UTF-8", {"LC_ALL": "C.UTF-8"}, UTF8_TERMINAL_WRITES),
    ("CP1251", {"LC_ALL": "ru_RU.CP1251"}, TERMINAL_WRITES),
]


def filled_pipe(data):
    """The reading end of a pipe that already holds `data` and has no writer."""
    read_end, write_end = os.pipe()
    os.write(write_end, data)
    os.close(write_end)
    return read_end


# The two ways a program is started. Each gives a function that runs a command
# that way until it ends; every measurement of a run takes one.

def piped(data, stdout=subprocess.PIPE):
    """Standard input a pipe that holds `data`, the environment empty."""
    def start(command):
        stdin = filled_pipe(data)
        try:
            subprocess.run(command, stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL,
                           env={}, check=False)
        finally:
            os.close(stdin)
    return start


def at_terminal(env):
    """Standard input and output a pseudo-terminal, set as a person's terminal
    is (echo, output processing), the normal input typed ahead: the terminal
    hands the program one line per read."""
    def start(command):
        master, slave = pty.openpty()
        os.write(master, NORMAL_INPUT)
        child = subprocess.Popen(command, stdin=slave, stdout=slave,
                                 stderr=subprocess.DEVNULL, env=env,
                                 start_new_session=True)
        os.close(slave)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.5)
            if ready:
                try:
                    if not os.read(master, 4096):
                        break
                except OSError:  # EIO once the child has gone
                    break
            elif child.poll() is not None:
                break
        child.wait(timeout=120)
        os.close(master)
    return start


def instructions(command, start):
    """Instructions executed from the first to the last, counted by callgrind."""
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "log")
        start(["valgrind", "--tool=callgrind", "--log-file=" + log,
               "--callgrind-out-file=" + os.path.join(scratch, "out")] + command)
        with open(log, encoding="utf-8", errors="replace") as text:
            found = re.search(r"Collected : (\d+)", text.read())
    if not found:
        sys.exit("callgrind gave no count for " + command[0])
    return int(found.group(1))


def traced_calls(command, start):
    """The system calls of a run, as strace lists them, one string each."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "trace")
        start(["strace", "-f", "-qq", "-o", out] + command)
        with open(out, encoding="utf-8", errors="replace") as text:
            lines = text.read().splitlines()
    return [line for line in lines if re.match(r"^(\d+ +)?[a-z_0-9]+\(", line)]


def stdout_writes(calls):
    """The byte counts of the writes to standard output in a trace."""
    counts = []
    for line in calls:
        found = re.match(r"^(\d+ +)?write\(1, .*\) += (\d+)", line)
        if found:
            counts.append(int(found.group(2)))
    return counts


def probe_input(data):
    """`data` as the probe takes standard input's bytes, with \\n and \\\\."""
    return data.decode().replace("\\", "\\\\").replace("\n", "\\n")


def peak_memories(probe, commands, data, runs=9):
    """Peak resident memory in kB of each command: the median of runs taken in
    turn, after a first one of each.

    The probe runs each program with its addresses not randomized, so that the
    pages mapped around each fault are the same from run to run; the first run
    after a build can still give less, while the program file is not yet all
    in the page cache."""
    figures = [[] for _ in commands]
    for _ in range(runs + 1):
        for i, command in enumerate(commands):
            result = subprocess.run([probe, "peak", probe_input(data)] + command,
                                    capture_output=True, text=True, check=True)
            figures[i].append(int(result.stdout))
    return [sorted(f[1:])[runs // 2] for f in figures]


def stack_depth(probe, command, data):
    """The deepest the stack of a run went, in bytes below its start."""
    result = subprocess.run([probe, "stack", probe_input(data)] + command,
                            capture_output=True, text=True, check=True)
    return int(result.stdout)


Quartiles = collections.namedtuple("Quartiles", "median first third")


def wall_times(probe, commands, data, rounds):
    """The Quartiles of wall time (µs) of each command, from runs interleaved."""
    args = [probe, "time", str(rounds), probe_input(data)]
    for command in commands:
        args += [str(len(command))] + command
    result = subprocess.run(args, capture_output=True, text=True, check=True)
    return [Quartiles(*(float(x) for x in line.split())) for line in result.stdout.splitlines()]


def stripped(program, strip, read):
    """What `read` finds in a copy of `program` stripped by `strip` (a
    command and its first arguments)."""
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "stripped")
        subprocess.run(strip + ["--strip-all", "-o", copy, program], check=True)
        return read(copy)


def stripped_size(program):
    """The size of an ELF program stripped as the packages strip it: without
    its symbols and without the compilers' .comment."""
    return stripped(program, ["strip", "--remove-section=.comment"], os.path.getsize)


def conversion_instructions(bench_program, name, rounds=1000):
    """Instructions per token of one conversion under callgrind: those of
    its rounds over the tokens, less those of the same rounds converting
    nothing (the pass itself), for each token converted."""
    def counted(conversion):
        with tempfile.TemporaryDirectory() as scratch:
            log = os.path.join(scratch, "log")
            result = subprocess.run(
                ["valgrind", "--tool=callgrind", "--log-file=" + log,
                 "--callgrind-out-file=" + os.path.join(scratch, "out"),
                 "--toggle-collect=*CountedRounds*", bench_program, "--count", conversion,
                 str(rounds)], capture_output=True, text=True, check=True)
            with open(log, encoding="utf-8", errors="replace") as text:
                found = re.search(r"Collected : (\d+)", text.read())
        if not found:
            sys.exit("callgrind gave no count for " + conversion)
        return int(found.group(1)), int(result.stdout)

    width = name.split("/")[0]
    total, tokens = counted(name)
    pass_alone, _ = counted(width + "/nothing")
    return (total - pass_alone) / tokens


def conversion_times(bench_program):
    """Median time per token conversion (ns) of each micro-benchmark."""
    result = subprocess.run(
        [bench_program, "--benchmark_repetitions=10", "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json"], capture_output=True, text=True, check=True)
    times = {}
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            name = entry["run_name"]
            times[name] = 1e9 / entry["items_per_second"]
    return times


# The strip of each Windows processor, by the machine field of the PE header.
PE_STRIPS = {0x8664: "x86_64-w64-mingw32-strip", 0x14C: "i686-w64-mingw32-strip"}


def pe_strip(program):
    """The strip command for a PE file's processor."""
    with open(program, "rb") as image:
        data = image.read()
    header = struct.unpack_from("<I", data, 0x3C)[0]
    return [PE_STRIPS[struct.unpack_from("<H", data, header + 4)[0]]]


def pe_sections(program):
    """{name: (size in memory, bytes in the file)} of a PE file's sections."""
    with open(program, "rb") as image:
        data = image.read()
    header = struct.unpack_from("<I", data, 0x3C)[0]
    count, optional_size = struct.unpack_from("<H12xH", data, header + 6)
    table = header + 24 + optional_size
    sections = {}
    for i in range(count):
        name, in_memory, _, in_file = struct.unpack_from("<8sIII", data, table + 40 * i)
        sections[name.rstrip(b"\0").decode("ascii", "replace")] = (in_memory, in_file)
    return sections


def stripped_sections(program, strip):
    """The size of the stripped program and its pe_sections."""
    return stripped(program, strip, lambda copy: (os.path.getsize(copy), pe_sections(copy)))


def first_line(command):
    """The first line that `command` prints, or "" where it cannot run."""
    try:
        result = subprocess.run(command, capture_output=True, text=True, check=False)
    except OSError:
        return ""
    lines = (result.stdout or result.stderr).strip().splitlines()
    return lines[0] if lines else ""


def tool_versions():
    """The versions of the tools that built and measured the programs."""
    tools = [("C++ compiler", ["c++", "--version"]),
             ("C compiler", ["cc", "--version"]),
             ("C library", ["ldd", "--version"]),
             ("CMake", ["cmake", "--version"]),
             ("mingw-w64 GCC", ["x86_64-w64-mingw32-g++-posix", "--version"]),
             ("clang", ["clang++", "--version"]),
             ("valgrind", ["valgrind", "--version"]),
             ("strace", ["strace", "-V"]),
             ("Python", [sys.executable, "--version"])]
    versions = [(name, first_line(command)) for name, command in tools
                if shutil.which(command[0])]
    benchmark = first_line(["dpkg-query", "-W", "-f", "${Version}", "libbenchmark-dev"])
    if benchmark:
        versions.append(("Google Benchmark", benchmark))
    return versions


def commit():
    """The commit measured, and whether the tree had changes beside it (the
    results file itself aside)."""
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    head = first_line(["git", "-C", top, "rev-parse", "--short", "HEAD"]) or "unknown"
    subject = first_line(["git", "-C", top, "log", "-1", "--format=%s"])
    status = subprocess.run(["git", "-C", top, "status", "--porcelain", "--", ".",
                             ":!bench/results.md"], capture_output=True, text=True,
                            check=False).stdout
    return "{} ({}){}".format(head, subject, ", with changes not committed" if status else "")


def machine():
    model = ""
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as info:
            for line in info:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    compiler = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout
    return "{}, {} CPUs, Linux {}, {}".format(model or platform.machine(), os.cpu_count(),
                                             platform.release(), compiler.splitlines()[0])


# How the figures are shown: only the table turns them into text.
def count(n):
    return "{:,}".format(n)


def byte_counts(counts):
    return " ".join(map(str, counts)) or "none"


def quartiles(q):
    return "{:.0f} ({:.0f}-{:.0f})".format(q.median, q.first, q.third)


def tenths(n):
    return "{:.1f}".format(n)


def nanoseconds(t):
    return "{:.2f}".format(t)


def microseconds(t):
    return "{:.0f}".format(t)


Comparison = collections.namedtuple("Comparison", "of shown")
RATIO = Comparison(lambda value, reference: value / reference, "{:.3f}".format)
DIFFERENCE = Comparison(lambda value, reference: value - reference, "{:+,d}".format)
RATIO_OF_MEDIANS = Comparison(lambda value, reference: value.median / reference.median,
                              RATIO.shown)
SCALE = Comparison(RATIO.of, "{:.1f}".format)  # ratios far from 1


class Table:
    """One row per figure: the program measured, its figure, the reference
    figure (the floor program's, or the library function's for the
    conversion), how they compare (a ratio or a difference), the target and
    whether it holds."""

    HEADER = ("figure", "program", "figure of it", "reference", "ratio", "target", "result")

    def __init__(self):
        self.rows = []
        self.misses = 0

    def add(self, figure, program, value, reference=None, *, shown=count, compare=None,
            target=None, target_on_value=False):
        """A row for `value`, which `shown` shows, as it does `reference`.
        `compare` sets the value beside the reference; `target` is checked on
        the result, or on the value itself where nothing is compared or with
        `target_on_value`."""
        row = [figure, program, shown(value), "", "", "", ""]
        if compare:
            compared = compare.of(value, reference)
            row[3:5] = shown(reference), compare.shown(compared)
        if target:
            checked, checked_shown = ((value, shown) if target_on_value or not compare
                                      else (compared, compare.shown))
            row[5:7] = target.text(checked_shown), target.verdict(checked)
            self.misses += row[6] == "MISS"
        self.rows.append(row)

    def show(self):
        columns = len(self.HEADER)
        widths = [max(len(row[i]) for row in self.rows + [self.HEADER]) for i in range(columns)]

        def line(row):
            cells = [cell.ljust(widths[i]) if i < 2 else cell.rjust(widths[i])
                     for i, cell in enumerate(row)]
            return "| " + " | ".join(cells) + " |"

        return ([line(self.HEADER), "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
                + [line(row) for row in self.rows])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--rounds", type=int, default=2000,
                        help="interleaved timed runs of each program per scenario")
    parser.add_argument("--dynamic", help="divide linked dynamically, measured for scale")
    parser.add_argument("--non-pie", help="divide linked static but not position-independent")
    parser.add_argument("--windows", nargs=2, action="append", default=[],
                        metavar=("LABEL", "BUILD_DIR"),
                        help="a Windows build with divide.exe and bench/divide_floor.exe")
    parser.add_argument("--results", help="the file to write the table to")
    parser.add_argument("--baseline",
                        help="another divide to measure beside this one at a terminal")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    divide = os.path.join(build, "divide")
    floor = os.path.join(build, "bench", "divide_floor")
    probe = os.path.join(build, "bench", "divide_probe")
    conversion = os.path.join(build, "bench", "divide_conversion_bench")
    for program in (divide, floor, probe, conversion):
        if not os.path.exists(program):
            sys.exit("not built: " + program)

    table = Table()
    print("Measuring; this takes a few minutes.", file=sys.stderr)

    # Instructions and system calls: exact counts, the same on every run.
    piped_runs = {name: piped(data) for name, data in SCENARIOS.items()}
    floor_instructions = {name: instructions([floor], start) for name, start in piped_runs.items()}
    for name, start in piped_runs.items():
        table.add("instructions, {} run".format(name), "divide", instructions([divide], start),
                  floor_instructions[name], compare=RATIO, target=INSTRUCTIONS_TARGETS.get(name))
    floor_calls = {name: len(traced_calls([floor], start)) for name, start in piped_runs.items()}
    divide_calls = {name: traced_calls([divide], start) for name, start in piped_runs.items()}
    for name, calls in divide_calls.items():
        table.add("system calls, {} run".format(name), "divide", len(calls), floor_calls[name],
                  compare=DIFFERENCE, target=EXTRA_CALLS_TARGETS.get(name))

    # The normal run to a terminal, in a UTF-8 locale and in the C locale:
    # instructions, system calls and the writes to standard output, beside
    # the floor (which writes once, whatever its standard output) and, when
    # given, the baseline divide.
    programs = [("divide", divide)]
    if args.baseline:
        programs.append(("divide, baseline", os.path.abspath(args.baseline)))
    for locale, env, writes_target in TERMINAL_LOCALES:
        start = at_terminal(env)
        run = "normal run to a {} terminal".format(locale)
        floor_n = instructions([floor], start)
        for label, program in programs:
            table.add("instructions, " + run, label, instructions([program], start), floor_n,
                      compare=RATIO)
        floor_c = len(traced_calls([floor], start))
        terminal_calls = {label: traced_calls([program], start) for label, program in programs}
        for label, calls in terminal_calls.items():
            table.add("system calls, " + run, label, len(calls), floor_c, compare=DIFFERENCE)
        for label, calls in terminal_calls.items():
            table.add("writes to a {} terminal, bytes each".format(locale), label,
                      stdout_writes(calls), shown=byte_counts,
                      target=writes_target if label == "divide" else None)

    # Wall time: a ratio from runs of the programs interleaved.
    for name, data in SCENARIOS.items():
        f, d = wall_times(probe, [[floor], [divide]], data, args.rounds)
        table.add("wall time, {} run: median (IQR), µs".format(name), "divide", d, f,
                  shown=quartiles, compare=RATIO_OF_MEDIANS)

    # Peak resident memory of the program's own image.
    for name, data in SCENARIOS.items():
        f, d = peak_memories(probe, [[floor], [divide]], data)
        table.add("peak memory, {} run, kB".format(name), "divide", d, f, compare=RATIO,
                  target=PEAK_MEMORY_TARGET)

    # Peak stack: the failure run's report needs little more than a normal run,
    # so that a stack that a normal run fits in holds the report too.
    stacks = {name: stack_depth(probe, [divide], data) for name, data in SCENARIOS.items()}
    floor_stacks = {name: stack_depth(probe, [floor], data) for name, data in SCENARIOS.items()}
    for name in SCENARIOS:
        table.add("peak stack, {} run, bytes".format(name), "divide", stacks[name],
                  floor_stacks[name], compare=DIFFERENCE)
    table.add("peak stack, failure run, bytes", "divide beside its normal run",
              stacks["failure"], stacks["normal"], compare=DIFFERENCE,
              target=FAILURE_STACK_TARGET)

    divide_size = stripped_size(divide)
    table.add("stripped binary, bytes", "divide", divide_size, stripped_size(floor),
              compare=RATIO, target=LINUX_SIZE_TARGET)
    # What the position-independent link costs: divide beside the same
    # program linked static but not position-independent.
    if args.non_pie:
        non_pie = os.path.abspath(args.non_pie)
        normal_run = piped_runs["normal"]
        table.add("instructions, normal run, beside the non-PIE link", "divide",
                  instructions([divide], normal_run), instructions([non_pie], normal_run),
                  compare=RATIO)
        table.add("stripped binary, bytes, beside the non-PIE link", "divide", divide_size,
                  stripped_size(non_pie), compare=RATIO)

    # divide.exe of each Windows build: its size, that size beside the Windows
    # floor (the same console calls, linked the same way) with the resources
    # that divide.exe carries and the floor does not, and each section.
    for label, windows_build in args.windows:
        program = os.path.join(windows_build, "divide.exe")
        strip = pe_strip(program)
        size, sections = stripped_sections(program, strip)
        floor_size, floor_sections = stripped_sections(
            os.path.join(windows_build, "bench", "divide_floor.exe"), strip)
        resources = sections.get(".rsrc", (0, 0))[0]
        table.add("stripped binary, bytes", label, size, target=WINDOWS_SIZE_TARGET)
        table.add("stripped binary, bytes, beside floor + resources", label, size,
                  floor_size + resources, compare=RATIO, target=WINDOWS_FLOOR_TARGET)
        for name, (_, in_file) in sections.items():
            if in_file:
                table.add("stripped binary, section {}, bytes".format(name), label, in_file,
                          floor_sections.get(name, (0, 0))[1], compare=DIFFERENCE)

    # Delivery: one write to a pipe or a file, one per prompt and line to a
    # terminal (here with the environment empty, which gives UTF-8).
    with tempfile.TemporaryFile() as output:
        to_file = traced_calls([divide], piped(NORMAL_INPUT, stdout=output))
    for where, calls, target in (
            ("a pipe", divide_calls["normal"], WHOLE_DIALOGUE),
            ("a file", to_file, WHOLE_DIALOGUE),
            ("a terminal", traced_calls([divide], at_terminal({})), UTF8_TERMINAL_WRITES)):
        table.add("writes to {}, bytes each".format(where), "divide", stdout_writes(calls),
                  shown=byte_counts, target=target)

    # The token conversion beside std::from_chars and strtoll: instructions,
    # which decide, and times, which only inform.
    for width in ("int32", "int64"):
        own = conversion_instructions(conversion, width + "/ConvertToken")
        for library, target in (("from_chars", CONVERSION_TARGET), ("strtoll", None)):
            table.add("{} conversion, instructions per token".format(width),
                      "ConvertToken vs " + library, own,
                      conversion_instructions(conversion, width + "/" + library),
                      shown=tenths, compare=RATIO, target=target)
    times = conversion_times(conversion)
    for width in ("int32", "int64"):
        own = times[width + "/ConvertToken"]
        for library in ("from_chars", "strtoll"):
            table.add("{} conversion, ns per token".format(width), "ConvertToken vs " + library,
                      own, times[width + "/" + library], shown=nanoseconds, compare=RATIO)

    # The same normal run done otherwise, for scale: by divide linked
    # dynamically, and as people would do it without divide.
    others = OTHERS
    if args.dynamic:
        others = [("divide, linked dynamically", [os.path.abspath(args.dynamic)])] + others
    commands = [[floor]] + [command for _, command in others]
    scale_times = wall_times(probe, commands, NORMAL_INPUT, max(20, args.rounds // 20))
    scale_memories = peak_memories(probe, commands, NORMAL_INPUT, runs=3)
    normal_run = piped_runs["normal"]
    for (label, command), wall, memory in zip(others, scale_times[1:], scale_memories[1:]):
        for figure, value, reference, shown in (
                ("instructions, normal run", instructions(command, normal_run),
                 floor_instructions["normal"], count),
                ("system calls, normal run", len(traced_calls(command, normal_run)),
                 floor_calls["normal"], count),
                ("wall time, normal run: median, µs", wall.median, scale_times[0].median,
                 microseconds),
                ("peak memory, normal run, kB", memory, scale_memories[0], count)):
            table.add(figure, label, value, reference, shown=shown, compare=SCALE,
                      target=FOR_SCALE)

    verdict = ("every target holds" if not table.misses
               else "targets missed: {}".format(table.misses))
    lines = (["Commit: " + commit(),
              "Machine: " + machine(),
              "Rounds of interleaved timed runs: {} per scenario".format(args.rounds),
              "Reference: the floor program (a minimal C program doing the same I/O, linked",
              "the way divide is), except in the conversion rows, where it is the library",
              "function named.", ""]
             + table.show() + ["", "Verdict: " + verdict])
    print("\n".join(lines))
    if args.results:
        write_results(args.results, lines)
    return 1 if table.misses else 0


def write_results(path, lines):
    """The table and what it was measured with, as a Markdown page."""
    tools = ["- {}: {}".format(name, version) for name, version in tool_versions()]
    with open(path, "w", encoding="utf-8") as page:
        page.write("\n".join(
            ["# Benchmark results", "",
             "Written by `bench/run`; do not edit. `bench/README.md` tells how each figure is",
             "taken; only the rows with a target decide the verdict, and none of those is a",
             "time.", "",
             "Tools:", ""] + tools + [""]
            + [line if line.startswith("|") or not line else line + "  " for line in lines])
            + "\n")


if __name__ == "__main__":
    sys.exit(main())
