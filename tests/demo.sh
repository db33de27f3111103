#!/usr/bin/env bash
# The main job, shown for real: unattended installations of a default site
# and a named site side by side under Wine, and what they registered, as
# Wine's own tools see it. Each site's registrations are shown by one
# function per kind (show_*); a new kind of registration adds its function
# and one line in show_site.
set -u
BUILD=${BUILD:-build}
export WINEPREFIX=$(cd "$BUILD" && pwd)/wineprefix
export WINEDEBUG=-all
installer=$BUILD/OstraneInstaller.exe
uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
reg() { wine 'C:\windows\syswow64\reg.exe' "$@" </dev/null | tr -d '\r'; }
# site name, Windows directory, the same below the prefix
sites=(
  "Ostrane|C:\\Tools|$WINEPREFIX/drive_c/Tools"
  "Ostrane-Lab|C:\\Srv\\Ostrane-Lab|$WINEPREFIX/drive_c/Srv/Ostrane-Lab"
)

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

# A demo starts from a clean machine for its sites.
forget_site() {  # name unix-dir
  reg delete "$uninstall_key\\$1" /f >/dev/null 2>&1
  rm -rf "$2"
}

show_files() {  # name dir unix-dir
  echo "-- files in $2"
  (cd "$3" && find . -type f | sort | while read -r f; do printf '%10d  %s\n' "$(stat -c %s "$f")" "${f#./}"; done)
}
show_uninstall_entry() {  # name dir unix-dir
  echo "-- reg query $uninstall_key\\$1"
  reg query "$uninstall_key\\$1" | sed '/^$/d'
}
show_site() {  # name dir unix-dir
  echo "== Site $1 in $2 =="
  show_files "$@"
  show_uninstall_entry "$@"
  echo
}

echo "== A command-line error =="
run -installDir='C:\Srv\Ostrane-Lab'x -site=Ostrane-Other

status=0
for site in "${sites[@]}"; do
  IFS='|' read -r name dir unix_dir <<<"$site"
  forget_site "$name" "$unix_dir"
  echo "== Unattended installation of $name =="
  run -installDir="$dir" -acceptEULA || status=$?
done

echo "== Installing Ostrane-Lab again: refused, the registered site stays =="
run -site=Ostrane-Lab -acceptEULA

for site in "${sites[@]}"; do
  IFS='|' read -r name dir unix_dir <<<"$site"
  [ -d "$unix_dir" ] && show_site "$name" "$dir" "$unix_dir"
done
echo "== The list of installed programs (wine uninstaller --list) =="
wine uninstaller --list </dev/null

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
