"""The base of every case: which target it applies to, and what it needs."""

import os
import shutil
import unittest

from harness.config import CONFIG


class SuiteTestCase(unittest.TestCase):
    maxDiff = None

    def only_for(self, target, why):
        """Skips the case (or the subtest it is called in) unless the program
        is built for `target`, saying why."""
        if CONFIG.target != target:
            self.skipTest(why)

    def posix_only(self, why):
        self.only_for("posix", why)

    def windows_only(self, why):
        self.only_for("windows", why)

    def require_tool(self, tool, package):
        """The path of `tool`. Where it is missing the case is skipped, saying
        so, except under CI, which must run every case: there it fails."""
        path = shutil.which(tool)
        if path is None:
            why = "no %s here (on Debian: apt-get install %s)" % (tool, package)
            if os.environ.get("CI") == "true":
                self.fail(why + "; CI must run this case")
            self.skipTest(why)
        return path
