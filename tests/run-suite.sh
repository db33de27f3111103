#!/usr/bin/env bash
# Runs the whole suite under one Wine server. Wine's own background services
# are started before ctest, so they do not inherit (and hold open) the output
# pipes of the first test that would otherwise start them.
set -u
BUILD=${BUILD:-build}
export WINEPREFIX=$(cd "$BUILD" && pwd)/wineprefix
export WINEDEBUG=-all
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
ctest --test-dir "$BUILD" --output-on-failure "$@"
status=$?
wineserver -k
exit $status
