"""What the end-to-end suite and the screen tests share: the configuration of
a run, the starting of the program under a time limit, the pseudo-terminal,
the locale variables, the failure report's form, the skipping of cases that
do not apply to a target, and the runner that finds, lists and runs the cases.
"""
