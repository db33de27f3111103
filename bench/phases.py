#!/usr/bin/env python3
# The phases of an unattended installation, read from the stamped output of
# bench/stamp.py: where each phase begins is a line the installer writes,
# so the phases are those of what a user sees. With several timelines of one
# installer, each phase's median; with several installers, side by side.
# Usage: phases.py LABEL=FILE[,FILE...] [LABEL=FILE...]
import re
import statistics
import sys

# (phase, the line that ends it), in the order of a run; a phase begins
# where the one before it ended.
PHASES = [
    ("Wine's start of the program", r"process started$"),
    ("to the first line", None),  # the installer's first line of output
    ("to the first file", r"Installing .*\\"),
    ("the package's files", r"Installing .*\\uninst\.exe$"),
    ("uninstaller file", r"Creating shortcut "),
    ("shortcuts", r"Registering file association "),
    ("association", r"Registering service "),
    ("service registration run", r"Registering server "),
    ("COM server", r"Registering uninstaller$"),
    ("Uninstall entry, set-up run", r"Ostrane: set-up complete\.$"),
    ("after the set-up run", r"installation completed\.$"),
    ("to the exit", r"exit \d+$"),
]


def phase_ends(path):
    """The moment each phase ends in one timeline; None where it is missing."""
    stamped = []
    with open(path, errors="replace") as timeline:
        for line in timeline:
            found = re.match(r"\s*([0-9.]+) (.*)$", line.rstrip("\n"))
            if found:
                stamped.append((float(found.group(1)), found.group(2)))
    output = [(at, text) for at, text in stamped if text != "process started"]
    ends = []
    searched_from = 0
    for name, pattern in PHASES:
        if pattern is None:
            ends.append(output[0][0] if output else None)
            continue
        found = None
        for index in range(searched_from if name != PHASES[0][0] else 0, len(stamped)):
            if re.search(pattern, stamped[index][1]):
                found = index
                break
        if found is None:
            ends.append(None)
            continue
        ends.append(stamped[found][0])
        if name != PHASES[0][0]:
            searched_from = found + 1
    return ends


def durations(ends):
    result = []
    before = 0.0
    for end in ends:
        if end is None:
            result.append(None)
            continue
        result.append(end - before)
        before = end
    return result


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


sets = []
for argument in sys.argv[1:]:
    label, _, files = argument.partition("=")
    runs = [phase_ends(path) for path in files.split(",") if path]
    sets.append((label, runs))

print("timeline phases (medians of %s runs; seconds; 'at' from the command's start):"
      % "/".join(str(len(runs)) for _, runs in sets))
header = "  %-30s" % "phase" + "".join("  %8s %7s" % (label, "at") for label, _ in sets)
print(header)
for index, (name, _) in enumerate(PHASES):
    row = "  %-30s" % name
    for _, runs in sets:
        length = median([durations(run)[index] for run in runs])
        at = median([run[index] for run in runs])
        row += "  %8s %7s" % ("-" if length is None else "%.3f" % length, "-" if at is None else "%.3f" % at)
    print(row)
# The moment the first file is written, counted from the program's own start.
for label, runs in sets:
    first = median([run[2] - run[0] for run in runs if run[0] is not None and run[2] is not None])
    if first is not None:
        print("  %s: first file %.3f s after the program's start" % (label, first))
