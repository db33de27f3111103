#!/usr/bin/env bash
# Runs the whole suite under one Wine server. Wine's own background services
# are started before ctest, so they do not inherit (and hold open) the output
# pipes of the first test that would otherwise start them. Window tests need
# an X server: without a display, one Xvfb serves the whole run.
set -u
BUILD=${BUILD:-build}
export WINEPREFIX=$(cd "$BUILD" && pwd)/wineprefix
export WINEDEBUG=-all
# Wine would make a prefix of its own on the first program, without the
# settings `make prefix` gives it, and in the middle of the first test.
if [ ! -e "$WINEPREFIX/.ready" ]; then
  echo "run-suite.sh: no Wine prefix in $BUILD yet; make it first: make BUILD=$BUILD prefix" >&2
  exit 2
fi

xvfb_pid=
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null 2>&1; then
  for n in $(seq 90 140); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
    export DISPLAY=:$n
    break
  done
fi

wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
# No window manager runs on the suite's display: Wine then waits up to two
# seconds for one whenever a managed window is hidden. Windows that Wine
# manages itself (and frames itself) take no such wait.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
# Every saved shell link starts Wine's menu builder, which opens the new link
# and its folder a few milliseconds later, at a moment of its own: a rollback
# that meets it finds them held (sharing violation) and rightly queues them
# for the restart, so the lines of a run would depend on the race. The suite
# keeps the builder out (it would also write menu entries into the user's
# home); tests that need a held folder or link hold it themselves.
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /t REG_SZ /d '' /f </dev/null >/dev/null 2>&1
ctest --test-dir "$BUILD" --output-on-failure "$@"
status=$?
wineserver -k
[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
exit $status
