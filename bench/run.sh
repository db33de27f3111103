#!/usr/bin/env bash
# The installation benchmark. It packs about 200 MiB of real Windows binaries
# (the 32-bit PE DLLs that Wine ships) together with the staged package into
# a payload, caches the compressed stream under $BUILD/bench/, puts it into a
# copy of the built installer, builds with makensis an NSIS installer of the
# same files that does the same work (bench/Peer.nsi), and then, alternating
# the commands in every round, measures
#   (a) our unattended installation under Wine
#   (n) the NSIS installer's silent installation under Wine
#   (b) xz --format=lzma -dc of our stream to /dev/null, natively
#   (c) our decoder alone under Wine, writing nothing
#   (k) our installer's integrity check alone under Wine, over the bench's
#       installer (its own time, measured inside the process, as K)
#   (w) our payload writer alone under Wine, into a scratch directory
#   (t) a trivial program under Wine, and (v) our installer doing no work
#   (r) our installation over the site that (a) installed: the old site is
#       kept aside, removed by its uninstaller, and the new one installed
#   (q) the same replacement with the old site not kept aside, because every
#       name of the holding folder is taken (the run warns and goes on)
#   (f) with BENCH_BASELINE (an OstraneInstaller.exe built from an earlier
#       commit), that installer's fresh installation of the same payload
# Every command runs from the same clean state: (a) and (n) register a
# service, a COM server, an association, shortcuts and an Uninstall entry, so
# before each of them a copy of an untouched Wine prefix is put back (outside
# the timing) and a new Wine server started. After every installation the
# target must hold every package file with its size.
# Each round also stamps one installation of ours (and of the baseline's)
# with bench/stamp.py, outside the timings: the phases of a run, from the
# program's start to its first file, through every registration step, to
# its exit (bench/phases.py), printed as medians beside each other.
# It prints the medians, the ratios a/n, a/b and a/c, r - q (what keeping the
# old site aside costs), and the peak resident
# and peak private (anonymous) memory of (a) and (n) side by side.
# Console output goes to log files, so that both installers write to a file.
#   BENCH_ROUNDS (default 5), BENCH_MIB (default 200), BENCH_SOURCE (DLL folder),
#   BENCH_BASELINE (optional, a Linux path), BENCH_START_SAMPLES (runs of (t)
#   and (v) per round, default 9), BENCH_SETTLE_SECONDS (how long the rounds
#   wait for the load average to fall below 1 first, default 180; 0 beside
#   other work)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
BUILD=$(cd "$BUILD" && pwd)
ROUNDS=${BENCH_ROUNDS:-5}
START_SAMPLES=${BENCH_START_SAMPLES:-9}
SETTLE_SECONDS=${BENCH_SETTLE_SECONDS:-180}
MIB=${BENCH_MIB:-200}
SOURCE=${BENCH_SOURCE:-/usr/lib/i386-linux-gnu/wine/i386-windows}
OUT=$BUILD/bench
PACKER=$BUILD/host/ostrane-pack
STAGE=$BUILD/package-stage
mkdir -p "$OUT"

[ -f "$BUILD/OstraneInstaller.exe" ] || { echo "no installer in $BUILD: run make build first" >&2; exit 1; }
export WINEDEBUG=-all
# Wine turns every shortcut into a menu entry of the Linux desktop by
# starting a program of its own; Windows has nothing of the kind.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"

# ---- the bench programs, linked against the build's own library, and the
# native helper that times a command and samples its memory
CXX=i686-w64-mingw32-g++-posix
CXXFLAGS=(-O2 -std=c++17 -Wall -Wextra -DWINVER=0x0501 -D_WIN32_WINNT=0x0501 -D_WIN32_IE=0x0600 -DNOMINMAX
          -D_7ZIP_ST -fnon-call-exceptions -I. -I/usr/include/lzma -static -static-libgcc -static-libstdc++)
LIBS=("$BUILD/libostrane_core.a" "$BUILD/liblzmadec.a" /usr/i686-w64-mingw32/lib/libz.a
      -ladvapi32 -lshell32 -lole32 -loleaut32 -luuid -luser32 -lgdi32 -lcomctl32 -lcomdlg32 -lversion)
for program in DecodeBench WriteBench Trivial MakeVariant Desktop IntegrityBench FirstLine; do
    exe=$OUT/$program.exe
    if [ ! -f "$exe" ] || [ bench/$program.cpp -nt "$exe" ] || [ "$BUILD/libostrane_core.a" -nt "$exe" ]; then
        "$CXX" "${CXXFLAGS[@]}" bench/$program.cpp -o "$exe" "${LIBS[@]}"
    fi
done
MEASURE_TOOL=$OUT/measure
if [ ! -f "$MEASURE_TOOL" ] || [ bench/Measure.cpp -nt "$MEASURE_TOOL" ]; then
    g++ -O2 -Wall -Wextra bench/Measure.cpp -o "$MEASURE_TOOL"
fi

# ---- the payload: the staged package, then the first DLLs by name until
# the whole reaches $MIB MiB. The list with sizes and times is the cache key.
LIST=$OUT/files.txt
PAYLOAD=$OUT/payload-${MIB}MiB.lzma
{
    # Every build copies the staged package anew: its files are keyed by
    # their content, not their times, so that a build does not cost a repack.
    find "$STAGE" -maxdepth 1 -type f -printf '%p %s\n' | LC_ALL=C sort | while read -r path size; do
        echo "$path $size $(md5sum < "$path" | cut -c1-32)"
    done
    find "$SOURCE" -maxdepth 1 -type f -printf '%p %s %T@\n' | LC_ALL=C sort
} | awk -v limit=$((MIB * 1048576)) 'total < limit { print; total += $2 }' > "$LIST.new"
if [ ! -f "$PAYLOAD" ] || ! cmp -s "$LIST.new" "$LIST"; then
    echo "Packing $(wc -l < "$LIST.new") files (this takes minutes; the result is kept in $OUT)"
    awk '{ print $1 }' "$LIST.new" | xargs -d '\n' "$PACKER" payload "$PAYLOAD" --files
    mv "$LIST.new" "$LIST"
else
    rm "$LIST.new"
fi
DECODED=$(xz --format=lzma -dc "$PAYLOAD" | wc -c)
echo "Payload: $(wc -l < "$LIST") files, $DECODED bytes decoded, $(stat -c %s "$PAYLOAD") bytes packed"
# What every installation must leave: each package file with its size.
EXPECTED=$OUT/expected.txt
awk '{ n = split($1, part, "/"); print part[n], $2 }' "$LIST" | LC_ALL=C sort > "$EXPECTED"

# ---- the peer: the same files, in the same order, built once per list
PEER=$OUT/Peer-${MIB}MiB.exe
PEER_KEY=$OUT/peer-key.txt
{ cat "$LIST" bench/Peer.nsi; makensis -VERSION; } > "$PEER_KEY.new"
if [ ! -f "$PEER" ] || ! cmp -s "$PEER_KEY.new" "$PEER_KEY"; then
    echo "Building the NSIS installer of the same files (this takes minutes; the result is kept in $OUT)"
    awk '{ print "    File \"" $1 "\"" }' "$LIST" > "$OUT/peer-files.nsh"
    awk '{ n = split($1, part, "/"); print "    Delete \"$INSTDIR\\" part[n] "\"" }' "$LIST" > "$OUT/peer-deletes.nsh"
    makensis -V2 -DOUTFILE="$PEER" -DFILES="$OUT/peer-files.nsh" -DDELETES="$OUT/peer-deletes.nsh" \
        bench/Peer.nsi > "$OUT/makensis.log" || { cat "$OUT/makensis.log"; exit 1; }
    mv "$PEER_KEY.new" "$PEER_KEY"
else
    rm "$PEER_KEY.new"
fi
echo "NSIS installer: $(stat -c %s "$PEER") bytes ($(makensis -VERSION))"
# What our installer loads before its first line of work.
echo "Our installer imports: $(i686-w64-mingw32-objdump -p "$BUILD/OstraneInstaller.exe" |
    awk '/DLL Name:/ { printf "%s ", $3 }')"

# ---- the clean state: an untouched prefix, made once, copied back before
# every installation while no Wine server runs
CLEAN=$OUT/prefix-clean
export WINEPREFIX=$OUT/prefix
if [ ! -f "$CLEAN/.ready" ]; then
    echo "Making the benchmark's own Wine prefix (once)"
    rm -rf "$CLEAN"
    WINEPREFIX=$CLEAN WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i </dev/null >/dev/null 2>&1
    WINEPREFIX=$CLEAN wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        </dev/null >/dev/null 2>&1
    WINEPREFIX=$CLEAN wineserver -w
    touch "$CLEAN/.ready"
fi
. bench/CleanState.sh
trap stop_wine EXIT
clean_state

VARIANT=$OUT/OstraneBench.exe
if [ ! -f "$VARIANT" ] || [ "$PAYLOAD" -nt "$VARIANT" ] || [ "$BUILD/OstraneInstaller.exe" -nt "$VARIANT" ]; then
    wine "$OUT/MakeVariant.exe" "$(winepath -w "$BUILD/OstraneInstaller.exe")" "$(winepath -w "$VARIANT")" \
        "$(winepath -w "$PAYLOAD")" </dev/null
    # A replaced resource is a change on purpose: the copy's integrity record
    # is written again, or every run would end at the check.
    "$PACKER" stamp "$VARIANT"
fi

BASELINE_VARIANT=
if [ -n "${BENCH_BASELINE:-}" ]; then
    BASELINE_VARIANT=$OUT/OstraneBaseline.exe
    wine "$OUT/MakeVariant.exe" "$(winepath -w "$BENCH_BASELINE")" "$(winepath -w "$BASELINE_VARIANT")" \
        "$(winepath -w "$PAYLOAD")" </dev/null
    # An installer from before the integrity check has no record to write.
    "$PACKER" stamp "$BASELINE_VARIANT" 2>/dev/null || echo "(f) the baseline has no integrity record: not stamped"
fi

WINPAYLOAD=$(winepath -w "$PAYLOAD")
ROOT=$WINEPREFIX/drive_c/ostrane-bench
# A directory named like the default site: both installers register the
# association too.
SITE_DIR='C:\ostrane-bench\Ostrane'
WRITE_DIR='C:\ostrane-bench\writer'
REG="wine C:\\windows\\syswow64\\reg.exe"
UNINSTALL_KEY='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Ostrane'

measure() {  # name output expected-exit-status command...
    local name=$1 output=$2 expected=$3
    shift 3
    "$MEASURE_TOOL" "$OUT/results.txt" "$name" "$output" "$@"
    local status
    status=$(tail -1 "$OUT/results.txt" | awk '{ print $5 }')
    [ "$status" = "$expected" ] || { cat "$output"; echo "($name) ended with exit status $status" >&2; exit 1; }
}
check_installed() {  # directory what [uninstaller too]
    find "$1" -maxdepth 1 -type f -printf '%f %s\n' | LC_ALL=C sort > "$OUT/installed.txt"
    local missing
    missing=$(LC_ALL=C comm -23 "$EXPECTED" "$OUT/installed.txt")
    [ -z "$missing" ] || { echo "$2 did not install, or not whole: $(echo "$missing" | head -3)" >&2; exit 1; }
    [ -z "${3:-}" ] || [ -f "$1/uninst.exe" ] || { echo "$2 wrote no uninstaller" >&2; exit 1; }
}
# What the installation registered, as Wine's own reg.exe and the start menu
# show it; printed once per installer so that a run shows both did the same.
registrations() {  # what
    local found=()
    $REG query "$UNINSTALL_KEY" /v UninstallString </dev/null >/dev/null 2>&1 && found+=("Uninstall entry")
    $REG query 'HKLM\SOFTWARE\Classes\.osf' </dev/null >/dev/null 2>&1 && found+=("association")
    $REG query 'HKLM\SYSTEM\CurrentControlSet\Services' </dev/null 2>/dev/null | grep -qi ostrane && found+=("service")
    $REG query 'HKLM\SOFTWARE\Classes\CLSID' /s </dev/null 2>/dev/null | grep -qi 'OstraneCfgManip' &&
        found+=("COM server")
    found+=("$(find "$WINEPREFIX/drive_c" -name 'Ostrane Control Panel.lnk' -o -name 'Uninstall Ostrane.lnk' |
               wc -l) shortcuts")
    local IFS=/
    echo "  $1 registered: ${found[*]}"
}

stamped() {  # name installer round
    local timeline=$OUT/timeline-$1-$3.txt
    bench/stamp.py "$2" "-installDir=$SITE_DIR" -acceptEULA > "$timeline"
    tail -1 "$timeline" | grep -q ' exit 0$' || { cat "$timeline"; echo "stamped ($1) failed" >&2; exit 1; }
    check_installed "$ROOT/Ostrane" "stamped ($1)" uninstaller
    clean_state
}

# Other work on the machine, as the load average shows it before the first
# round and after the last, decides which a/n target applies: a run beside
# other work is held to the loaded machine's.
# The packing and the peer's build above leave the load average raised for
# a minute or two: a quiet machine is given the time to show it is quiet.
settle_until=$((SECONDS + SETTLE_SECONDS))
while awk '{ exit !($1 >= 1) }' /proc/loadavg && [ "$SECONDS" -lt "$settle_until" ]; do
    [ "${settling:-}" ] || echo "Waiting up to ${SETTLE_SECONDS} s for the load average ($(cut -d' ' -f1 /proc/loadavg)) to fall below 1"
    settling=1
    sleep 5
done
LOAD_BEFORE=$(cut -d' ' -f1 /proc/loadavg)
: > "$OUT/results.txt"
rm -f "$OUT"/timeline-*.txt
for round in $(seq 1 "$ROUNDS"); do
    round_start=$(wc -l < "$OUT/results.txt")
    measure a "$OUT/a.log" 0 wine "$VARIANT" "-installDir=$SITE_DIR" -acceptEULA
    check_installed "$ROOT/Ostrane" "(a)" uninstaller
    [ "$round" != 1 ] || registrations "(a)"
    measure r "$OUT/r.log" 0 wine "$VARIANT" "-installDir=$SITE_DIR" -acceptEULA
    check_installed "$ROOT/Ostrane" "(r)" uninstaller
    ! grep -q "cannot be kept aside" "$OUT/r.log" || { cat "$OUT/r.log"; echo "(r) kept nothing aside" >&2; exit 1; }
    for taken in "" .2 .3 .4 .5 .6 .7 .8 .9 .10; do
        : > "$WINEPREFIX/drive_c/~Ostrane.kept$taken"
    done
    measure q "$OUT/q.log" 0 wine "$VARIANT" "-installDir=$SITE_DIR" -acceptEULA
    check_installed "$ROOT/Ostrane" "(q)" uninstaller
    grep -q "cannot be kept aside" "$OUT/q.log" || { cat "$OUT/q.log"; echo "(q) kept the site aside" >&2; exit 1; }
    rm -f "$WINEPREFIX"/drive_c/~Ostrane.kept*
    clean_state
    measure n "$OUT/n.log" 0 wine "$PEER" /S "/D=$SITE_DIR"
    check_installed "$ROOT/Ostrane" "(n)" uninstaller
    [ "$round" != 1 ] || registrations "(n)"
    clean_state
    if [ -n "$BASELINE_VARIANT" ]; then
        measure f "$OUT/f.log" 0 wine "$BASELINE_VARIANT" "-installDir=$SITE_DIR" -acceptEULA
        check_installed "$ROOT/Ostrane" "(f)" uninstaller
        clean_state
    fi
    # One stamped installation of ours and, with a baseline, one of the
    # baseline's, outside the timings: the phases of a run.
    stamped a "$VARIANT" "$round"
    [ -z "$BASELINE_VARIANT" ] || stamped f "$BASELINE_VARIANT" "$round"
    # Wine's own share of any start, stamped the same way: its line's moment
    # after its start.
    bench/stamp.py "$OUT/FirstLine.exe" > "$OUT/firstline.txt"
    echo "L $(awk '$2 == "process" { start = $1 } $2 == "first" && $3 == "line" { print $1 - start }' "$OUT/firstline.txt")" \
        >> "$OUT/results.txt"
    measure b /dev/null 0 xz --format=lzma -dc "$PAYLOAD"
    measure c "$OUT/c.log" 0 wine "$OUT/DecodeBench.exe" "$WINPAYLOAD"
    measure k "$OUT/k.log" 0 wine "$OUT/IntegrityBench.exe" "$(winepath -w "$VARIANT")"
    echo "K $(awk '/^integrity check/ { print $3 }' "$OUT/k.log")" >> "$OUT/results.txt"
    mkdir -p "$ROOT/writer"
    measure w "$OUT/w.log" 0 wine "$OUT/WriteBench.exe" "$WINPAYLOAD" "$WRITE_DIR"
    check_installed "$ROOT/writer" "(w)"
    rm -rf "$ROOT"
    # Runs of some 40 ms vary by more than the 10 % they are compared at:
    # each round takes several of both, alternating.
    for sample in $(seq 1 "$START_SAMPLES"); do
        measure t "$OUT/t.log" 0 wine "$OUT/Trivial.exe"
        measure v "$OUT/v.log" 201 wine "$VARIANT" -noSuchOption
    done
    echo "round $round: $(awk -v from="$round_start" 'NR > from && !(($1 == "t" || $1 == "v") && seen[$1]++) { printf "%s %ss  ", $1, $2 }' "$OUT/results.txt")"
done

LOAD_AFTER=$(cut -d' ' -f1 /proc/loadavg)

timelines() {  # name
    ls "$OUT"/timeline-"$1"-*.txt | paste -sd,
}
PHASES=$OUT/phases.txt
bench/phases.py "a=$(timelines a)" ${BASELINE_VARIANT:+"f=$(timelines f)"} | tee "$PHASES"
FIRST_FILE=$(awk '$1 == "a:" && $2 == "first" { print $4 }' "$PHASES")

median() {  # name column
    awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$OUT/results.txt" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
awk -v rounds="$ROUNDS" -v samples="$START_SAMPLES" \
    -v a="$(median a 2)" -v n="$(median n 2)" -v b="$(median b 2)" -v c="$(median c 2)" \
    -v k="$(median k 2)" -v K="$(median K 2)" -v w="$(median w 2)" -v t="$(median t 2)" -v v="$(median v 2)" -v r="$(median r 2)" -v q="$(median q 2)" \
    -v ra="$(median a 3)" -v rn="$(median n 3)" -v pa="$(median a 4)" -v pn="$(median n 4)" \
    -v rt="$(median t 3)" -v rv="$(median v 3)" -v pt="$(median t 4)" -v pv="$(median v 4)" \
    -v f="$([ -z "$BASELINE_VARIANT" ] || median f 2)" \
    -v firstFile="${FIRST_FILE:-1}" -v floor="$(median L 2)" -v loadBefore="$LOAD_BEFORE" -v loadAfter="$LOAD_AFTER" -v cores="$(nproc)" 'BEGIN {
    printf "medians of %d rounds:\n", rounds
    printf "  (a) our unattended installation under Wine  %7.3f s\n", a
    printf "  (n) NSIS silent installation under Wine     %7.3f s\n", n
    printf "  (b) xz -dc natively                         %7.3f s\n", b
    printf "  (c) our decoder alone under Wine            %7.3f s\n", c
    printf "  (w) our payload writer alone under Wine     %7.3f s\n", w
    printf "  (k) our integrity check alone under Wine    %7.3f s  (the whole program %.3f s)\n", K, k
    printf "  a/n = %.3f   a/b = %.3f   a/c = %.3f   w/c = %.3f\n", a / n, a / b, a / c, w / c
    # The decoding is the longest part of a run and cannot overlap itself.
    printf "  the decoder alone bounds a/b from below: c/b = %.3f\n", c / b
    printf "  (r) our replacement of the installed site   %7.3f s\n", r
    printf "  (q) the same, old site not kept aside       %7.3f s\n", q
    printf "  keeping the old site aside: r - q = %.3f s (r/q = %.3f)\n", r - q, r / q
    if (f != "")
        printf "  (f) the baseline installer, fresh install  %7.3f s   a/f = %.3f\n", f, a / f
    printf "peak memory        resident KiB   private KiB\n"
    printf "  (a) ours           %10d    %10d\n", ra, pa
    printf "  (n) NSIS           %10d    %10d\n", rn, pn
    printf "  private a/n = %.3f (target <= 1)\n", pa / pn
    printf "start and end without work (medians of %d runs each):\n", rounds * samples
    printf "  trivial program          %6.3f s  %8d KiB resident  %8d KiB private\n", t, rt, pt
    printf "  our installer, no work   %6.3f s  %8d KiB resident  %8d KiB private\n", v, rv, pv
    printf "  a program printing at once: its line %.3f s after its start (what Wine spends before any code of a program runs)\n", floor
    # The benchmark itself keeps one or two cores busy.
    quiet = loadBefore < 1 && loadAfter < 3
    printf "machine: %s (load average %.2f before the rounds, %.2f after, %d cores)\n",
        quiet ? "quiet" : "loaded", loadBefore, loadAfter, cores
    printf "targets:\n"
    # The target of a quiet machine is shown on a loaded one too, beside its own.
    verdict("a/n, quiet machine", a / n, "<= 0.50", a / n <= 0.50)
    if (!quiet)
        verdict("a/n, loaded machine", a / n, "<= 0.55", a / n <= 0.55)
    verdict("a/b", a / b, "<= 1.20", a / b <= 1.20)
    verdict("first file (s)", firstFile, "<= 0.050", firstFile <= 0.050)
    verdict("private a/n", pa / pn, "<= 1", pa <= pn)
    verdict("resident a - n (MiB)", (ra - rn) / 1024, "<= 5", ra <= rn + 5 * 1024)
    verdict("no work v/t", v / t, "<= 1.10", v <= 1.10 * t)
}
function verdict(what, value, target, met) {
    printf "  %-22s %7.3f  target %-8s %s\n", what, value, target, met ? "met" : "NOT met"
}'
