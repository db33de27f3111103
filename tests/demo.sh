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

echo "== Installing Ostrane-Lab again: its uninstaller removes the installed site first =="
run -site=Ostrane-Lab -acceptEULA || status=$?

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

# ---------------------------------------------------------------------------
# Removal: each site through the uninstaller its Uninstall entry registers,
# unattended, and what is left of it afterwards.
echo
echo "== Removing the sites with the quiet uninstall command of their entries =="
for site in "${sites[@]}"; do
  IFS='|' read -r name dir unix_dir <<<"$site"
  command=$(reg query "$uninstall_key\\$name" /v QuietUninstallString | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
  uninstaller=$(printf '%s' "$command" | sed -n 's/^"\([^"]*\)".*/\1/p')
  echo "\$ $command"
  # Started on its own, the registered uninstaller hands its work to a copy
  # of itself in the temporary directory and waits for it: its exit code is
  # the result of the whole removal, as a deployment script reads it.
  timeout 300 wine "$uninstaller" "$name" -unat </dev/null >"$BUILD/demo-uninstall.out"
  uninstall_status=$?
  tr -d '\r' <"$BUILD/demo-uninstall.out"
  echo "[exit code $uninstall_status]"
  [ "$uninstall_status" -eq 0 ] || status=1
  log=$(tr -d '\r' <"$BUILD/demo-uninstall.out" | sed -n 's/^Log file: //p' | tail -1)
  echo
done
if [ -n "$log" ]; then
  echo "== The log of the last removal: $log =="
  cat "$(winepath -u "$log" 2>/dev/null)" | tr -d '\r'
  echo
fi
echo "== What is left =="
echo "-- wine uninstaller --list (no Ostrane site may appear)"
wine uninstaller --list </dev/null | grep -i ostrane || echo "(none)"
for site in "${sites[@]}"; do
  IFS='|' read -r name dir unix_dir <<<"$site"
  echo "-- reg query $uninstall_key\\$name"
  if reg query "$uninstall_key\\$name" 2>/dev/null | grep -q UninstallString; then
    echo "still registered"
    status=1
  else
    echo "(gone)"
  fi
  echo "-- files in $dir"
  if [ -d "$unix_dir" ]; then
    (cd "$unix_dir" && find . -type f | sort | sed 's|^\./|  |')
    echo "  (the server's configuration, which the removal keeps on purpose: the directory stays with it)"
  else
    echo "  (directory gone)"
  fi
done
echo "-- services of the demo's directories"
left=
for service in $(wine reg query 'HKLM\System\CurrentControlSet\Services' | tr -d '\r' | grep -o 'Ostrane_[0-9A-F]\{8\}$'); do
  image=$(wine "$reg32" query "HKLM\\System\\CurrentControlSet\\Services\\$service" /v ImagePath | tr -d '\r' | grep ImagePath)
  case "$image" in *'C:\Tools\'*|*'C:\Srv\Ostrane-Lab\'*) echo "  $service:$image"; left=1 ;; esac
done
[ -n "$left" ] && status=1 || echo "  (none)"
echo "-- assoc .osf"
wine 'C:\windows\syswow64\cmd.exe' /c assoc .osf 2>&1 | tr -d '\r'
echo "-- COM configuration server"
wine "$reg32" query 'HKLM\SOFTWARE\Classes\CLSID\{5E0C3A71-2B7D-4C1E-9F3A-6D21B8C4E0A5}' >/dev/null 2>&1 &&
  echo "still registered" || echo "(gone)"
echo "-- start-menu folders and shortcuts of the sites"
find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/*' \( -name 'Tessaro Ostrane' -o -name 'Tessaro Ostrane-Lab' \
  -o -name 'Ostrane Control Panel.lnk' -o -name 'Ostrane-Lab Control Panel.lnk' \) |
  sort | while read -r link; do winepath -w "$link" 2>/dev/null; done | grep . || echo "(none)"
echo "-- deletions waiting for the next restart"
reg query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations |
  sed -n 's/^ *PendingFileRenameOperations *REG_MULTI_SZ *//p' | sed 's/\\0/\n/g' | sed '/^$/d; s/^/  /'
exit $status
