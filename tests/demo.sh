#!/usr/bin/env bash
# The main job, shown for real: an unattended installation of a named site
# under Wine, and what it left on the machine.
set -u
BUILD=${BUILD:-build}
export WINEPREFIX=$(cd "$BUILD" && pwd)/wineprefix
export WINEDEBUG=-all
installer=$BUILD/OstraneInstaller.exe
target='C:\Srv\Ostrane-Lab'
target_unix=$WINEPREFIX/drive_c/Srv/Ostrane-Lab

wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
trap 'wineserver -k' EXIT

run() {
  echo "\$ OstraneInstaller.exe $*"
  timeout 300 wine "$installer" "$@" </dev/null
  local status=$?
  echo "[exit code $status]"
  echo
  return $status
}

echo "== A command-line error =="
run -installDir="$target"x -site=Ostrane-Other
echo "== Unattended installation =="
# A demo run starts from a clean machine state for its site.
rm -rf "$target_unix"
run -installDir="$target" -acceptEULA
status=$?
if [ $status -eq 0 ]; then
  echo "== Installed into $target =="
  (cd "$target_unix" && find . -type f | sort | while read -r f; do printf '%10d  %s\n' "$(stat -c %s "$f")" "${f#./}"; done)
fi
exit $status
