#!/usr/bin/env bash
# Interruption campaign: a run of the installer or the uninstaller is killed at
# N moments spread evenly over its measured length, the command an
# administrator runs next is run, and a snapshot of what the product left is
# compared with the one an uninterrupted run leaves:
#   - the files below the site's directory, its holding folders and its
#     start-menu folders, each with the SHA-1 of its bytes;
#   - the product's keys and values (the Uninstall entry, the maker's key with
#     the journal, the kept-site records and the restart value, the server's
#     class) as Wine's 32-bit reg.exe reads them;
#   - the site's service as `sc query` reports it;
#   - the pending list (PendingFileRenameOperations), without the
#     uninstaller's own copies in the temporary folder;
#   - the signals: the next command's exit code (with -restartExitCode) and
#     whether it printed the restart line.
# Two models of the kill: "tree" stops the program and every helper it
# started (SIGSTOP, then SIGKILL), as a power cut; "alone" kills the program
# only, as a deployment tool's time-out does. The Wine server and the
# services stay (the registry lives there).
#
# Scenarios: fresh (install into nothing), replace (install over the
# installed site while its service runs), recovery (the run after a killed
# fresh installation), uninstall (the site's quiet uninstall command).
#
#   BUILD=build tests/crash/random-kill.sh [-n N] [-m model] [-f "fractions"] [scenario ...]
#
# -m runs one model only; -f replaces the N even moments with moments of
# one's own, as fractions of the measured length ("0.7 0.75 0.8").
#
# Runs in a Wine prefix of its own (BUILD/crash-prefix), so that it never
# meets the suite's. Prints one line per trial and a table; exits non-zero
# when a trial did not converge.
set -u
BUILD=${BUILD:-build}
N=6
MODELS="tree alone"
FRACTIONS=
while getopts n:m:f: option; do
  case $option in
    n) N=$OPTARG ;;
    m) MODELS=$OPTARG ;;
    f) FRACTIONS=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
SCENARIOS=${*:-fresh replace recovery uninstall}

BUILD=$(cd "$BUILD" && pwd)
export WINEPREFIX=$BUILD/crash-prefix
export WINEDEBUG=-all
if [ ! -e "$WINEPREFIX/.ready" ]; then
  rm -rf "$WINEPREFIX"
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.ready"
fi
wineserver -p
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /t REG_SZ /d '' /f </dev/null >/dev/null 2>&1

SITE=Ostrane-Crash
USER=${USER:-$(id -un)}
DIR='C:\Srv\Ostrane-Crash'
DRIVE=$WINEPREFIX/drive_c
REG='C:\windows\syswow64\reg.exe'
CLSID='{5E0C3A71-2B7D-4C1E-9F3A-6D21B8C4E0A5}'
WORK=$(mktemp -d)
RESTART_LINE="A restart of the computer is required to complete the removal of $SITE."

# Wine ends its services once no other Wine process runs: one program waits
# for the whole campaign, so that the site's service can run between runs.
wine "$BUILD/tests/process_child.exe" sleep </dev/null >/dev/null 2>&1 &
KEEPALIVE=$!
trap 'kill $KEEPALIVE 2>/dev/null; wineserver -k; rm -rf "$WORK"' EXIT
sleep 2

# The product's processes of this prefix: the installer, the site's programs
# and the uninstaller's copies, but not the service the SCM runs.
product_pids() {
  local pid
  for pid in $(pgrep -f -i 'OstraneInstaller|Ostrane\.exe|uninst[0-9]*\.exe'); do
    grep -qz "^WINEPREFIX=$WINEPREFIX\$" "/proc/$pid/environ" 2>/dev/null || continue
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- '-runService' && continue
    echo "$pid"
  done
}

service_name() {
  wine sc query state= all 2>/dev/null | tr -d '\r' | sed -n 's/^SERVICE_NAME: \(Ostrane_[0-9A-F]*\)$/\1/p' | head -1
}

quiet() { "$@" </dev/null >/dev/null 2>&1; }

# Everything the product may have left, gone; nothing of it runs.
reset_machine() {
  local pid name
  for pid in $(product_pids); do kill -9 "$pid" 2>/dev/null; done
  name=$(service_name)
  if [ -n "$name" ]; then quiet wine sc stop "$name"; sleep 1; quiet wine sc delete "$name"; fi
  quiet wine reg delete "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$SITE" /f
  quiet wine reg delete 'HKLM\Software\Tessaro' /f
  quiet wine reg delete "HKLM\\Software\\Classes\\CLSID\\$CLSID" /f
  quiet wine reg delete 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations /f
  rm -rf "$DRIVE/Srv" "$DRIVE"/~Ostrane-Crash.kept* \
    "$DRIVE/users/$USER/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tessaro $SITE" \
    "$DRIVE/ProgramData/Microsoft/Windows/Start Menu/Programs/Administrative Tools/$SITE Control Panel.lnk" \
    "$DRIVE/users/$USER/Temp/Tessaro Uninstall"*
}

snapshot() {
  local name key
  {
    echo '== files'
    (cd "$DRIVE" && find Srv ~Ostrane-Crash.kept* "users/$USER/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tessaro $SITE" \
      "ProgramData/Microsoft/Windows/Start Menu/Programs/Administrative Tools/$SITE Control Panel.lnk" 2>/dev/null |
      LC_ALL=C sort | while IFS= read -r path; do
        # A shell link holds its target's file times, new with every
        # installation: it counts by its presence.
        if [ -f "$path" ] && [ "${path%.lnk}" != "$path" ]; then echo "$path (link)"
        elif [ -f "$path" ]; then echo "$path $(sha1sum <"$path" | cut -c1-12)"
        else echo "$path/"; fi
      done)
    echo '== keys'
    for key in "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$SITE" 'HKLM\Software\Tessaro' \
      "HKLM\\Software\\Classes\\CLSID\\$CLSID"; do
      wine "$REG" query "$key" /s 2>/dev/null | tr -d '\r' | grep -v '^$'
    done
    echo '== service'
    name=$(service_name)
    [ -n "$name" ] && wine sc query "$name" 2>/dev/null | tr -d '\r' | grep -E 'SERVICE_NAME|STATE'
    echo '== pending'
    wine "$REG" query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null |
      tr -d '\r' | sed -n 's/.*REG_MULTI_SZ    //p' | sed 's/\\0/\n/g' | paste -d'|' - - |
      grep -v -i 'Tessaro Uninstall\|\\Temp\\uninst'
  } 2>/dev/null
}

# The exit code (8 bits under Wine: 3010 reads as 194) and whether the
# restart line came.
signals() { # output-file exit-status
  local line=no
  grep -qF "$RESTART_LINE" "$1" && line=yes
  echo "exit=$2 restart-line=$line"
}

# Each command execs Wine, so that the background process a kill is aimed
# at is the program itself, not a shell around it.
install_command() { (exec wine "$BUILD/OstraneInstaller.exe" -installDir=$DIR -acceptEULA -restartExitCode); }
uninstall_command() { (exec wine "$DIR\\uninst.exe" $SITE -unat -restartExitCode); }
start_command() { # scenario: starts it in the background
  case $1 in
    uninstall) exec wine "$DIR\\uninst.exe" $SITE -unat -restartExitCode ;;
    *) exec wine "$BUILD/OstraneInstaller.exe" -installDir=$DIR -acceptEULA -restartExitCode ;;
  esac
}

# What stands before the command that is killed.
precondition() {
  case $1 in
    fresh) ;;
    replace | uninstall)
      quiet install_command
      if [ "$1" = replace ]; then quiet wine sc start "$(service_name)"; sleep 1; fi
      ;;
    recovery)
      # A fresh installation cut by a power loss halfway.
      (start_command fresh) </dev/null >/dev/null 2>&1 &
      sleep "$FRESH_HALF"
      kill_run tree $!
      ;;
  esac
}

command_of() { case $1 in uninstall) echo uninstall_command ;; *) echo install_command ;; esac; }

kill_run() { # model pid
  local stopped="" new pid
  if [ "$1" = tree ]; then
    # A process started between a listing and the stops would live on,
    # which no power cut allows: list again until the stopped ones, who can
    # start nothing more, are all there is; a child still on its way through
    # Wine's loader takes its name a moment later, hence the second look.
    local quiet_looks=0
    while [ "$quiet_looks" -lt 2 ]; do
      new=""
      for pid in $(product_pids); do
        case " $stopped " in *" $pid "*) ;; *) new="$new $pid" ;; esac
      done
      if [ -z "$new" ]; then
        quiet_looks=$((quiet_looks + 1))
        sleep 0.05
        continue
      fi
      quiet_looks=0
      for pid in $new; do kill -STOP "$pid" 2>/dev/null; done
      stopped="$stopped$new"
    done
    for pid in $stopped; do kill -9 "$pid" 2>/dev/null; done
  else
    kill -9 "$2" 2>/dev/null
  fi
  wait "$2" 2>/dev/null
}

# The next command: the same one again (an uninstallation's only while the
# site is still listed or its uninstaller still there: a deployment tool
# runs the command it has, and a removal killed after the entry's deletion
# is finished by it), retried while it ends with 1618 (8 bits: 82), as a
# deployment tool retries it: a program killed alone may leave a helper that
# finishes the work, holding the lock meanwhile. An uninstallation that
# finds the site gone meanwhile (its copy finished the work: 12, "not
# installed"; or its program deleted between the look and the start: Wine
# cannot open it, 53) has nothing to do, as if it had not been run.
RETRIES=0
GONE=0
next_command() { # scenario output-file
  local status attempt
  for attempt in $(seq 1 60); do
    if [ "$1" = uninstall ] && [ ! -e "$DRIVE/Srv/$SITE/uninst.exe" ] &&
      ! quiet wine "$REG" query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$SITE"; then
      echo "(nothing left to uninstall)" >"$2"
      return 0
    fi
    $(command_of "$1") </dev/null >"$2" 2>&1
    status=$?
    if [ "$1" = uninstall ] && [ $status -eq 12 ] && grep -q "is not installed on this computer" "$2"; then
      GONE=$((GONE + 1))
      return 0
    fi
    if [ "$1" = uninstall ] && [ $status -eq 53 ] && [ ! -e "$DRIVE/Srv/$SITE/uninst.exe" ] &&
      grep -q 'failed to open' "$2"; then
      GONE=$((GONE + 1))
      return 0
    fi
    [ $status -ne 82 ] && return $status
    RETRIES=$((RETRIES + 1))
    sleep 1
  done
  return $status
}

declare -A TOTAL CONVERGED LENGTH
FAILED=0
FRESH_HALF=3

# The references: each scenario's command run whole, with its length.
for scenario in $SCENARIOS; do
  reset_machine
  precondition "$scenario"
  start=$(date +%s.%N)
  $(command_of "$scenario") </dev/null >"$WORK/$scenario.ref.out" 2>&1
  status=$?
  end=$(date +%s.%N)
  LENGTH[$scenario]=$(echo "$end - $start" | bc)
  snapshot >"$WORK/$scenario.ref"
  signals "$WORK/$scenario.ref.out" $status >>"$WORK/$scenario.ref"
  [ "$scenario" = fresh ] && FRESH_HALF=$(echo "${LENGTH[fresh]} / 2" | bc -l)
  echo "reference $scenario: ${LENGTH[$scenario]} s, exit $status"
done

for scenario in $SCENARIOS; do
  for model in $MODELS; do
    key="$scenario/$model"
    TOTAL[$key]=0
    CONVERGED[$key]=0
    [ -n "$FRACTIONS" ] || FRACTIONS=$(for i in $(seq 1 "$N"); do echo "$i / ($N + 1)" | bc -l; done)
    for fraction in $FRACTIONS; do
      at=$(echo "${LENGTH[$scenario]} * $fraction" | bc -l)
      reset_machine
      precondition "$scenario"
      (start_command "$scenario") </dev/null >"$WORK/killed.out" 2>&1 &
      pid=$!
      sleep "$at"
      if kill -0 "$pid" 2>/dev/null; then
        kill_run "$model" "$pid"
        cut=killed
      else
        wait "$pid"
        cut=finished
      fi
      next_command "$scenario" "$WORK/next.out"
      status=$?
      # What the killed run's helpers still do (an uninstaller's copy
      # finishing the removal) is let end before the state is compared.
      for _ in $(seq 1 60); do [ -z "$(product_pids)" ] && break; sleep 1; done
      snapshot >"$WORK/trial"
      signals "$WORK/next.out" $status >>"$WORK/trial"
      TOTAL[$key]=$((${TOTAL[$key]} + 1))
      if diff -q "$WORK/$scenario.ref" "$WORK/trial" >/dev/null; then
        CONVERGED[$key]=$((${CONVERGED[$key]} + 1))
        printf '%-10s %-6s %5.2f s %-8s converged (1618 retries so far: %d, site gone at the retry: %d)\n' "$scenario" "$model" "$at" "$cut" "$RETRIES" "$GONE"
      else
        FAILED=1
        printf '%-10s %-6s %5.2f s %-8s DIFFERS\n' "$scenario" "$model" "$at" "$cut"
        diff "$WORK/$scenario.ref" "$WORK/trial" | sed 's/^/    /'
        for pid in $(pgrep -f .); do
          grep -qz "^WINEPREFIX=$WINEPREFIX\$" "/proc/$pid/environ" 2>/dev/null &&
            echo "    running: $pid $(tr '\0' ' ' <"/proc/$pid/cmdline")"
        done
        sed 's/^/    killed: /' "$WORK/killed.out" | tail -4
        sed 's/^/    next: /' "$WORK/next.out" | tail -15
      fi
    done
  done
done
reset_machine

echo
echo "| scenario | kill model | trials | converged |"
echo "|---|---|---|---|"
for scenario in $SCENARIOS; do
  for model in $MODELS; do
    key="$scenario/$model"
    echo "| $scenario | $model | ${TOTAL[$key]} | ${CONVERGED[$key]} |"
  done
done
exit $FAILED
