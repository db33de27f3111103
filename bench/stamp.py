#!/usr/bin/env python3
# Runs one command under Wine and prints each line of its output stamped
# with the seconds since the command's start, then "exit N". The first line,
# "process N", is when the Windows program itself started, as Wine's own
# trace of the loader tells it: the rest of the time before it is Wine's.
# Usage: stamp.py PROGRAM.exe [ARGS...]  (run through wine; WINEPREFIX set)
import os
import re
import subprocess
import sys
import tempfile
import time

program = sys.argv[1]
env = dict(os.environ)
# Wine stamps its trace lines with the seconds of the raw monotonic clock;
# the loader's line for the program is the program's start.
env["WINEDEBUG"] = "-all,+timestamp,+loaddll"
clock = time.CLOCK_MONOTONIC_RAW
with tempfile.TemporaryFile() as trace:
    start = time.clock_gettime(clock)
    run = subprocess.Popen(["wine"] + sys.argv[1:], stdout=subprocess.PIPE, stderr=trace,
                           stdin=subprocess.DEVNULL, env=env)
    lines = []
    for line in run.stdout:
        lines.append((time.clock_gettime(clock) - start, line.decode(errors="replace").rstrip()))
    run.wait()
    end = time.clock_gettime(clock) - start
    trace.seek(0)
    name = re.escape(os.path.basename(program))
    loaded = None
    for line in trace.read().decode(errors="replace").splitlines():
        found = re.match(r"\s*([0-9.]+):.*loaddll:.*Loaded L\".*\\\\" + name + r"\"", line, re.IGNORECASE)
        if found:
            loaded = float(found.group(1)) - start
            break
        if "loaddll" not in line:
            lines.append((end, line.rstrip()))
if loaded is not None:
    print("%7.3f process started" % loaded)
for at, text in lines:
    print("%7.3f %s" % (at, text))
print("%7.3f exit %d" % (end, run.returncode))
sys.exit(0)
