#!/usr/bin/env python3
"""Measures divide beside the floor program and prints one table.

Run it through bench/run, which builds everything first. Every program runs
with an empty environment and with standard input a pipe that holds the whole
input before the program starts, so that each run reads the same way. The
runs to a terminal are the exception: standard input and output are then a
pseudo-terminal with the input typed ahead, and the environment holds LC_ALL
alone (C.UTF-8 or C).

Usage: python3 bench/measure.py --build BUILD_DIR [--rounds N] [--baseline DIVIDE]

--baseline names another divide (an earlier build, say) to measure beside
this one in the rows of the runs to a terminal.
"""

import argparse
import json
import os
import platform
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

SCENARIOS = [
    ("normal", b"100\n7\n\n"),   # 100, 7, Enter: the quotient
    ("refusal", b"7\n100\n\n"),  # B not less than A: the refusal line
    ("failure", b"abc\n"),       # a bad entry: an error raised, reported, exit 1
]
NORMAL_INPUT = SCENARIOS[0][1]

# The same normal run as people would otherwise do it, for scale.
SHELL_SCRIPT = "read a; read b; read c; echo $((a / b))"
PYTHON_SCRIPT = "a=int(input());b=int(input());input();print(a//b if b<a else 'no')"
OTHERS = [
    ("expr 100 / 7", ["/usr/bin/expr", "100", "/", "7"]),
    ("sh arithmetic", ["/bin/sh", "-c", SHELL_SCRIPT]),
    ("python3 one-liner", [sys.executable, "-c", PYTHON_SCRIPT]),
]

LINUX_SIZE_TARGET = 700_000
WINDOWS_SIZE_TARGET = 32_768

def filled_pipe(data):
    """The reading end of a pipe that already holds `data` and has no writer."""
    read_end, write_end = os.pipe()
    os.write(write_end, data)
    os.close(write_end)
    return read_end


def run(command, data, stdout=subprocess.DEVNULL):
    stdin = filled_pipe(data)
    try:
        return subprocess.run(command, stdin=stdin, stdout=stdout,
                              stderr=subprocess.DEVNULL, env={}, check=False)
    finally:
        os.close(stdin)


def instructions(command, data):
    """Instructions executed from the first to the last, counted by callgrind."""
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "log")
        run(["valgrind", "--tool=callgrind", "--log-file=" + log,
             "--callgrind-out-file=" + os.path.join(scratch, "out")] + command,
            data, stdout=subprocess.PIPE)
        with open(log, encoding="utf-8", errors="replace") as text:
            found = re.search(r"Collected : (\d+)", text.read())
    if not found:
        sys.exit("callgrind gave no count for " + command[0])
    return int(found.group(1))


def traced_calls(command, data, stdout=subprocess.PIPE, extra=()):
    """The system calls of a run, as strace lists them, one string each."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "trace")
        run(["strace", "-f", "-qq", "-o", out, *extra] + command, data, stdout=stdout)
        with open(out, encoding="utf-8", errors="replace") as text:
            lines = text.read().splitlines()
    return [line for line in lines if re.match(r"^(\d+ +)?[a-z_0-9]+\(", line)]


def system_calls(command, data):
    return len(traced_calls(command, data))


# The environments of the runs to a terminal: one whose locale names UTF-8,
# where divide writes its texts in UTF-8, and one whose locale does not.
TERMINAL_LOCALES = [("UTF-8", {"LC_ALL": "C.UTF-8"}), ("C", {"LC_ALL": "C"})]
# One write per prompt and line: in UTF-8 each Cyrillic letter takes two bytes.
TERMINAL_WRITES = {"UTF-8": [30, 30, 68], "C": [17, 17, 39]}


def on_terminal(command, env):
    """Runs `command` with standard input and output a pseudo-terminal, as a
    person's terminal is set (echo, output processing), the normal input typed
    ahead: the terminal hands the program one line per read."""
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


def terminal_instructions(program, env):
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "log")
        on_terminal(["valgrind", "--tool=callgrind", "--log-file=" + log,
                     "--callgrind-out-file=" + os.path.join(scratch, "out"), program], env)
        with open(log, encoding="utf-8", errors="replace") as text:
            found = re.search(r"Collected : (\d+)", text.read())
    if not found:
        sys.exit("callgrind gave no count for " + program)
    return int(found.group(1))


def terminal_calls(program, env):
    """The system calls of a run to a terminal, one string each."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "trace")
        on_terminal(["strace", "-f", "-qq", "-o", out, program], env)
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


def peak_memories(probe, commands, data, runs=9):
    """Peak resident memory in kB of each command: the median of runs taken in
    turn, after a first one of each.

    Pages of a program file are mapped in groups around each fault when they
    are in the page cache, so the figure varies a little from run to run, and
    the first run after a build can give less."""
    escaped = data.decode().replace("\\", "\\\\").replace("\n", "\\n")
    figures = [[] for _ in commands]
    for _ in range(runs + 1):
        for i, command in enumerate(commands):
            result = subprocess.run([probe, "peak", escaped] + command, capture_output=True,
                                    text=True, check=True)
            figures[i].append(int(result.stdout))
    return [sorted(f[1:])[runs // 2] for f in figures]


def wall_times(probe, commands, data, rounds):
    """Median, first and third quartile of wall time (µs) per command, interleaved."""
    escaped = data.decode().replace("\\", "\\\\").replace("\n", "\\n")
    args = [probe, "time", str(rounds), escaped]
    for command in commands:
        args += [str(len(command))] + command
    result = subprocess.run(args, capture_output=True, text=True, check=True)
    return [tuple(float(x) for x in line.split()) for line in result.stdout.splitlines()]


def stripped_size(program, strip="strip"):
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "stripped")
        subprocess.run([strip, "--strip-all", "-o", copy, program], check=True)
        return os.path.getsize(copy)


def console_writes(program):
    """Writes to standard output when standard input and output are a terminal."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "trace")
        on_terminal(["strace", "-qq", "-e", "trace=write", "-o", out, program], {})
        with open(out, encoding="utf-8", errors="replace") as text:
            return stdout_writes(text.read().splitlines())


def file_writes(program):
    with tempfile.TemporaryDirectory() as scratch, \
            open(os.path.join(scratch, "output"), "wb") as output:
        return stdout_writes(traced_calls([program], NORMAL_INPUT, stdout=output,
                                          extra=("-e", "trace=write")))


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


class Table:
    """One row per figure: the program measured, its figure, the reference
    figure (the floor program's, or the library function's for the
    conversion), their ratio, the target and whether it holds."""

    HEADER = ("figure", "program", "figure of it", "reference", "ratio", "target", "result")

    def __init__(self):
        self.rows = []
        self.misses = 0

    def add(self, figure, program, value, reference, ratio, target, verdict):
        if verdict == "MISS":
            self.misses += 1
        self.rows.append((figure, program, value, reference, ratio, target, verdict))

    def check(self, figure, program, value, reference, ratio, target, holds):
        self.add(figure, program, value, reference, ratio, target, "pass" if holds else "MISS")

    def show(self):
        columns = len(self.HEADER)
        widths = [max(len(str(row[i])) for row in self.rows + [self.HEADER])
                  for i in range(columns)]

        def line(row):
            cells = [str(cell).ljust(widths[i]) if i < 2 else str(cell).rjust(widths[i])
                     for i, cell in enumerate(row)]
            return "| " + " | ".join(cells) + " |"

        print(line(self.HEADER))
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
        for row in self.rows:
            print(line(row))


def thousands(n):
    return "{:,}".format(n)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--rounds", type=int, default=2000,
                        help="interleaved timed runs of each program per scenario")
    parser.add_argument("--windows-exe", help="divide.exe of a Windows release build")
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
    floor_counts, floor_calls = {}, {}
    instruction_targets = {"normal": 1.10, "failure": 1.25}
    for name, data in SCENARIOS:
        floor_counts[name] = instructions([floor], data)
        floor_calls[name] = system_calls([floor], data)
        n = instructions([divide], data)
        ratio = n / floor_counts[name]
        row = ("instructions, {} run".format(name), "divide", thousands(n),
               thousands(floor_counts[name]), "{:.3f}".format(ratio))
        if name in instruction_targets:
            target = instruction_targets[name]
            table.check(*row, "<= {:.2f}".format(target), ratio <= target)
        else:
            table.add(*row, "", "")
    for name, data in SCENARIOS:
        calls = system_calls([divide], data)
        extra = calls - floor_calls[name]
        row = ("system calls, {} run".format(name), "divide", calls, floor_calls[name],
               "{:+d}".format(extra))
        if name in instruction_targets:
            table.check(*row, "<= +3", extra <= 3)
        else:
            table.add(*row, "", "")

    # The normal run to a terminal, in a UTF-8 locale and in the C locale:
    # instructions, system calls and the writes to standard output, beside
    # the floor (which writes once, whatever its standard output) and, when
    # given, the baseline divide.
    at_terminal = [("divide", divide)]
    if args.baseline:
        at_terminal.append(("divide, baseline", os.path.abspath(args.baseline)))
    for locale, env in TERMINAL_LOCALES:
        floor_n = terminal_instructions(floor, env)
        floor_c = len(terminal_calls(floor, env))
        for label, program in at_terminal:
            n = terminal_instructions(program, env)
            table.add("instructions, normal run to a {} terminal".format(locale), label,
                      thousands(n), thousands(floor_n), "{:.3f}".format(n / floor_n), "", "")
        for label, program in at_terminal:
            calls = terminal_calls(program, env)
            table.add("system calls, normal run to a {} terminal".format(locale), label,
                      len(calls), floor_c, "{:+d}".format(len(calls) - floor_c), "", "")
        for label, program in at_terminal:
            writes = stdout_writes(terminal_calls(program, env))
            row = ("writes to a {} terminal, bytes each".format(locale), label,
                   " ".join(map(str, writes)) or "none", "", "")
            if label == "divide":
                expected = TERMINAL_WRITES[locale]
                table.check(*row, " ".join(map(str, expected)), writes == expected)
            else:
                table.add(*row, "", "")

    # Wall time: a ratio from runs of the programs interleaved.
    for name, data in SCENARIOS:
        (f, f1, f3), (d, d1, d3) = wall_times(probe, [[floor], [divide]], data, args.rounds)
        table.add("wall time, {} run: median (IQR), µs".format(name), "divide",
                  "{:.0f} ({:.0f}-{:.0f})".format(d, d1, d3),
                  "{:.0f} ({:.0f}-{:.0f})".format(f, f1, f3), "{:.3f}".format(d / f), "", "")

    # Peak resident memory of the program's own image.
    for name, data in SCENARIOS:
        f, d = peak_memories(probe, [[floor], [divide]], data)
        table.check("peak memory, {} run, kB".format(name), "divide", d, f,
                    "{:.3f}".format(d / f), "<= 1.10", d / f <= 1.10)

    floor_size, divide_size = stripped_size(floor), stripped_size(divide)
    table.check("stripped binary, bytes", "divide", thousands(divide_size), thousands(floor_size),
                "{:.3f}".format(divide_size / floor_size), "<= 700,000",
                divide_size <= LINUX_SIZE_TARGET)
    if args.windows_exe:
        exe_size = stripped_size(args.windows_exe, "x86_64-w64-mingw32-strip")
        table.check("stripped binary, bytes", "divide.exe", thousands(exe_size), "", "",
                    "<= 32,768", exe_size <= WINDOWS_SIZE_TARGET)

    # Delivery: one write to a pipe or a file, one per prompt and line on a console.
    pipe = stdout_writes(traced_calls([divide], NORMAL_INPUT, extra=("-e", "trace=write")))
    to_file = file_writes(divide)
    console = console_writes(divide)
    for where, writes, expected in (("a pipe", pipe, [73]), ("a file", to_file, [73]),
                                    ("a terminal", console, [17, 17, 39])):
        table.check("writes to {}, bytes each".format(where), "divide",
                    " ".join(map(str, writes)) or "none", "", "",
                    " ".join(map(str, expected)), writes == expected)

    # The token conversion beside std::from_chars and strtoll.
    times = conversion_times(conversion)
    for width in ("int32", "int64"):
        own = times[width + "/ConvertToken"]
        for library in ("from_chars", "strtoll"):
            theirs = times[width + "/" + library]
            row = ("{} conversion, ns per token".format(width),
                   "ConvertToken vs " + library, "{:.2f}".format(own), "{:.2f}".format(theirs),
                   "{:.3f}".format(own / theirs))
            if library == "from_chars":
                table.check(*row, "<= 1.00", own <= theirs)
            else:
                table.add(*row, "", "")

    # The same normal run done otherwise, for scale.
    scale = wall_times(probe, [[floor]] + [command for _, command in OTHERS], NORMAL_INPUT,
                       max(20, args.rounds // 20))
    scale_memories = peak_memories(probe, [[floor]] + [command for _, command in OTHERS],
                                   NORMAL_INPUT, runs=3)
    floor_memory = scale_memories[0]
    for (label, command), (median, _, _), memory in zip(OTHERS, scale[1:], scale_memories[1:]):
        n = instructions(command, NORMAL_INPUT)
        calls = system_calls(command, NORMAL_INPUT)
        for figure, value, base in (
                ("instructions, normal run", thousands(n), floor_counts["normal"]),
                ("system calls, normal run", calls, floor_calls["normal"]),
                ("wall time, normal run: median, µs", "{:.0f}".format(median), scale[0][0]),
                ("peak memory, normal run, kB", memory, floor_memory)):
            number = float(str(value).replace(",", ""))
            table.add(figure, label, value, thousands(round(base)) if isinstance(base, int)
                      else "{:.0f}".format(base), "{:.1f}".format(number / base), "for scale", "")

    print("Machine: " + machine())
    print("Rounds of interleaved timed runs: {} per scenario".format(args.rounds))
    print("Reference: the floor program (a minimal static C program doing the same I/O),")
    print("except in the conversion rows, where it is the library function named.")
    print()
    table.show()
    print()
    print("Targets missed: {}".format(table.misses))
    return 0


if __name__ == "__main__":
    sys.exit(main())
