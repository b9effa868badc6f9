"""The base of every case: which target it applies to, and what it needs.

A case, or a subtest of it, may leave something untested only for one of the
reasons declared here, each a fact about the target: its skip message starts
with the reason. Any other skip (a tool, a locale or the program's symbols
missing, ptrace refused) is a gap in this machine, and under CI, which must
run every case, the runner fails it. The GoogleTest programs skip for the same
reasons, which gtest_skips.h declares again for them."""

import os
import shutil
import unittest

from harness.config import CONFIG

WINE_CANNOT = "wine cannot"
QEMU_CANNOT = "qemu-user cannot"
POSIX_ONLY = "a POSIX program's case"
WINDOWS_ONLY = "a Windows program's case"
DECLARED_REASONS = (WINE_CANNOT, QEMU_CANNOT, POSIX_ONLY, WINDOWS_ONLY)


def declared_reason(message):
    """The declared reason that a skip message gives, or None."""
    for reason in DECLARED_REASONS:
        if message.startswith(reason + ": "):
            return reason
    return None


def under_ci():
    return os.environ.get("CI") == "true"


class SuiteTestCase(unittest.TestCase):
    maxDiff = None

    def skip_because(self, reason, why):
        """Skips the case (or the subtest it is called in) for one of the
        declared reasons, saying why."""
        assert reason in DECLARED_REASONS, reason
        self.skipTest("%s: %s" % (reason, why))

    def posix_only(self, why):
        """Skips on the Windows target: the behaviour is the POSIX
        program's alone."""
        if CONFIG.target != "posix":
            self.skip_because(POSIX_ONLY, why)

    def windows_only(self, why):
        if CONFIG.target != "windows":
            self.skip_because(WINDOWS_ONLY, why)

    def wine_cannot(self, why):
        """Skips on the Windows target, which runs under wine, where wine
        cannot give the program what the case needs."""
        if CONFIG.target == "windows":
            self.skip_because(WINE_CANNOT, why)

    def qemu_cannot(self, why):
        """Skips where the program runs under qemu-user, which cannot give
        what the case needs."""
        if CONFIG.emulator == "qemu-user":
            self.skip_because(QEMU_CANNOT, why)

    def require_tool(self, tool, package):
        """The path of `tool`. Where it is missing the case is skipped, saying
        so, except under CI, which must run every case: there it fails."""
        path = shutil.which(tool)
        if path is None:
            why = "no %s here (on Debian: apt-get install %s)" % (tool, package)
            if under_ci():
                self.fail(why + "; CI must run this case")
            self.skipTest(why)
        return path
