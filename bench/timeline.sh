#!/usr/bin/env bash
# One installation of the benchmark's package, each line of its output
# stamped with the seconds since the start: where the time of a run goes.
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
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
rsync -a --delete "$OUT/prefix-clean/" "$WINEPREFIX/"
# The same clean state as the benchmark's rounds: a server, Wine's services and a desktop.
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
: > "$OUT/desktop.log"
wine "$OUT/Desktop.exe" </dev/null >"$OUT/desktop.log" 2>&1 &
until grep -q ready "$OUT/desktop.log"; do
    sleep 0.05
done
trap 'wineserver -k 2>/dev/null || true' EXIT
python3 - wine "$INSTALLER" "$@" <<'PY'
import subprocess, sys, time
start = time.monotonic()
run = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
for line in run.stdout:
    print("%7.3f %s" % (time.monotonic() - start, line.decode(errors="replace").rstrip()))
run.wait()
print("%7.3f exit %d" % (time.monotonic() - start, run.returncode))
PY
