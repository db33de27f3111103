#!/usr/bin/env bash
# One installation of the benchmark's package, each line of its output
# stamped with the seconds since the start (bench/stamp.py), then its phases
# (bench/phases.py): where the time of a run goes.
# It uses what bench/run.sh left in $BUILD/bench (run that first): the
# installer with the package, the untouched prefix, the desktop program.
#   BUILD (default build); TIMELINE_INSTALLER (default the bench's installer);
#   the arguments, if any, replace the installation's own.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${BUILD:-build}" && pwd)
OUT=$BUILD/bench
INSTALLER=${TIMELINE_INSTALLER:-$OUT/OstraneBench.exe}
[ -f "$INSTALLER" ] && [ -f "$OUT/prefix-clean/.ready" ] || { echo "run bench/run.sh first" >&2; exit 1; }
[ $# -gt 0 ] || set -- '-installDir=C:\ostrane-bench\Ostrane' -acceptEULA
export WINEPREFIX=$OUT/prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
CLEAN=$OUT/prefix-clean
. bench/CleanState.sh
# The same clean state as the benchmark's rounds.
clean_state
trap stop_wine EXIT
# The check runs beside the early decoding and prints nothing: its own time
# comes from the benchmark's program, over the same file.
if [ -f "$OUT/IntegrityBench.exe" ]; then
    echo "before the run: $(wine "$OUT/IntegrityBench.exe" "$(winepath -w "$INSTALLER")" </dev/null)"
fi
bench/stamp.py "$INSTALLER" "$@" | tee "$OUT/timeline.txt"
bench/phases.py "one run=$OUT/timeline.txt"
