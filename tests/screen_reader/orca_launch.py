#!/usr/bin/python3
"""Orca, started with its debug log line-buffered.

    orca_launch.py ORCA_ARGUMENTS...   (with --debug-file FILE)

Orca writes the log through a block buffer: the test could not follow what
it says step by step, and ending Orca would lose the last block. Run this
way, the process is named python3, not orca, so Orca's refusal to start
beside another Orca of the same user does not see it."""
import builtins
import os
import runpy
import shutil
import sys

arguments = sys.argv[1:]
log = os.path.abspath(arguments[arguments.index('--debug-file') + 1]) if '--debug-file' in arguments else None
plain_open = builtins.open


def open_log_by_lines(file, mode='r', *rest, **options):
    if log and isinstance(file, str) and 'w' in mode and os.path.abspath(file) == log:
        return plain_open(file, mode, 1, *rest[1:], **options)
    return plain_open(file, mode, *rest, **options)


builtins.open = open_log_by_lines
orca = shutil.which('orca') or '/usr/bin/orca'
sys.argv = [orca] + arguments
runpy.run_path(orca, run_name='__main__')
