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

# ---- registrations: what the installs registered, seen with Wine's own tools ----
reg32='C:\windows\syswow64\reg.exe'
echo "== Services (sc query, and the program the SCM runs) =="
for service in $(wine reg query 'HKLM\System\CurrentControlSet\Services' | tr -d '\r' | grep -o 'Ostrane_[0-9A-F]\{8\}$'); do
  wine sc query "$service" | tr -d '\r' | grep -E 'SERVICE_NAME|STATE'
  wine "$reg32" query "HKLM\\System\\CurrentControlSet\\Services\\$service" /v ImagePath | tr -d '\r' | grep ImagePath
done
echo "== Settings-file association (default site only) =="
wine 'C:\windows\syswow64\cmd.exe' /c assoc .osf
wine "$reg32" query 'HKLM\SOFTWARE\Classes\Tessaro.Ostrane.4.26.Settings\Shell\Manage\command' /ve 2>&1 | tr -d '\r' | grep -v '^$'
echo "== COM configuration server =="
wine "$reg32" query 'HKLM\SOFTWARE\Classes\CLSID\{5E0C3A71-2B7D-4C1E-9F3A-6D21B8C4E0A5}\InprocServer32' /ve | tr -d '\r' | grep -v '^$'
echo "== Shortcuts =="
find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/*' -name '*.lnk' \( -path '*/Tessaro *' -o -path '*/Administrative Tools/*' \) |
  sort | while read -r link; do winepath -w "$link" 2>/dev/null; done
# ---- end of registrations ----
exit $status
