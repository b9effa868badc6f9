"""The locale variables that decide which character set a terminal shows."""

import os

# In the order in which they count: the first that is set and not empty.
LOCALE_VARIABLES = ("LC_ALL", "LC_CTYPE", "LANG")


def locale_environment(**variables):
    """This process's environment without the locale variables, then with
    `variables`."""
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
    env.update(variables)
    return env
