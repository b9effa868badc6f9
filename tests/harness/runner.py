"""Finds a suite's cases in the modules of its folder, lists them for the
build, and runs the ones asked for.

Every unittest.TestCase class with test methods that a module of the folder
defines is a group of cases; the runner script itself (run_*.py) is no
module of cases. A suite is registered with ctest a case per test, named
Group.case, so that ctest shows each case that skipped; the names that --list
prints are the names to run. Each skip is printed with its reason, and the
reasons that may leave a case unrun are declared in harness/case.py."""

import argparse
import fnmatch
import importlib
import inspect
import os
import sys
import unittest

from harness.case import declared_reason, under_ci
from harness.config import CONFIG, command_line, emulator_of, file_name
from harness.process import WINE_LOST_RUNS, describe_status

# The exit status of a run in which every case was skipped, for ctest's
# SKIP_RETURN_CODE: ctest then shows the test as skipped, not passed.
ALL_SKIPPED = 77


def argument_parser(description):
    """The options that every suite takes; a suite adds its own."""
    parser = argparse.ArgumentParser(
        description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", action="store_true",
                        help="print the names of the suite's tests, one a line, and stop")
    parser.add_argument("--program",
                        help="command that runs the program, split as a shell splits it")
    parser.add_argument("--target", choices=["posix", "windows"], default="posix",
                        help="the platform the program is built for")
    parser.add_argument("--module-name",
                        help="file name the failure report must show "
                             "(default: the command's last word's)")
    parser.add_argument("--binary",
                        help="the program's file, for its symbols "
                             "(default: the command's last word)")
    parser.add_argument("--nm", default="", help="nm for the program's symbols")
    parser.add_argument("--readelf", default="",
                        help="readelf for an ELF program's load segments")
    parser.add_argument("--objdump", default="",
                        help="objdump for a PE program's image base")
    parser.add_argument("-v", "--verbose", action="store_true")
    parser.add_argument("names", nargs="*",
                        help="names that --list prints, or patterns as unittest's -k "
                             "(e.g. 'Faults.test_stdin_*')")
    return parser


def groups_in(folder):
    """The TestCase classes with test methods that the modules of `folder`
    define, by module name and then in the order of their definition."""
    if folder not in sys.path:
        sys.path.insert(0, folder)
    groups = []
    for entry in sorted(os.listdir(folder)):
        name, extension = os.path.splitext(entry)
        if extension != ".py" or name.startswith("run_"):
            continue
        module = importlib.import_module(name)
        for value in vars(module).values():
            if (inspect.isclass(value) and issubclass(value, unittest.TestCase)
                    and value.__module__ == name
                    and unittest.TestLoader().getTestCaseNames(value)):
                groups.append(value)
    return groups


def tests_by_name(groups):
    """{name: [test]}: each case as Group.case, its method name without the
    test_ prefix."""
    loader = unittest.TestLoader()
    named = {}
    for group in groups:
        for test in loader.loadTestsFromTestCase(group):
            name = "%s.%s" % (group.__name__,
                              test._testMethodName.removeprefix("test_"))
            named.setdefault(name, []).append(test)
    return named


def chosen(named, names):
    """The tests that `names` ask for: a listed name gives its tests; any
    other is a pattern, as unittest's -k takes it. All of them when none."""
    if not names:
        return [test for tests in named.values() for test in tests]
    patterns = [name if "*" in name else "*%s*" % name
                for name in names if name not in named]
    return [test for name, tests in named.items() for test in tests
            if name in names
            or any(fnmatch.fnmatchcase(test.id(), pattern) for pattern in patterns)]


def configure(options, parser):
    if not options.program:
        parser.error("--program is required")
    CONFIG.program = command_line(options.program)
    if not CONFIG.program:
        parser.error("--program is empty")
    CONFIG.target = options.target
    CONFIG.emulator = emulator_of(CONFIG.program, CONFIG.target)
    CONFIG.binary = options.binary or CONFIG.program[-1]
    CONFIG.nm = options.nm
    CONFIG.readelf = options.readelf
    CONFIG.objdump = options.objdump
    CONFIG.module_name = options.module_name or file_name(CONFIG.program[-1])


def run(folder, options, parser):
    """Runs the suite of `folder` as `options` ask; the exit status: 0 when
    every test run passed, 1 when one failed (or, under CI, was skipped for a
    reason not declared), 2 when no test matched, and ALL_SKIPPED when every
    test was skipped."""
    named = tests_by_name(groups_in(folder))
    if options.list:
        print("\n".join(named))
        return 0
    configure(options, parser)
    tests = chosen(named, options.names)
    if not tests:
        print("no test matches %s" % " ".join(options.names), file=sys.stderr)
        return 2
    result = unittest.TextTestRunner(
        verbosity=2 if options.verbose else 1).run(unittest.TestSuite(tests))
    # A test or subtest that could not run says why, in every run; under CI
    # only a reason declared for the target may leave a case unrun.
    undeclared = 0
    for test, reason in result.skipped:
        declared = declared_reason(reason) is not None
        undeclared += not declared
        print("%s %s: %s" % ("skipped" if declared else "skipped (undeclared)",
                             test.id().split(".", 1)[-1], reason))
    if undeclared and under_ci():
        print("%d undeclared skips: CI must run every case that the target "
              "allows" % undeclared, file=sys.stderr)
        return 1
    if CONFIG.target == "windows":
        print("runs lost to wine and run again: %d" % len(WINE_LOST_RUNS))
        for argv, outcome in WINE_LOST_RUNS:
            print("  %s: %s, stderr %r" % (" ".join(argv[-1:]),
                                           describe_status(outcome.status),
                                           outcome.err[:200]))
    if not result.wasSuccessful():
        return 1
    skipped = {test.id() for test, _ in result.skipped}
    return ALL_SKIPPED if all(test.id() in skipped for test in tests) else 0
