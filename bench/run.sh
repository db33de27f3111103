#!/usr/bin/env bash
# The payload benchmark. It packs about 200 MiB of real Windows binaries (the
# 32-bit PE DLLs that Wine ships) together with the staged package into a
# payload, caches the compressed stream under $BUILD/bench/, puts it into a
# copy of the built installer, and then, alternating the commands in every
# round, measures
#   (a) the unattended installation of that installer under Wine
#   (w) the payload writer alone under Wine, into a scratch directory
#   (b) xz --format=lzma -dc of the same stream to /dev/null, natively
#   (c) the installer's decoder alone under Wine, writing nothing
# and prints the medians, the ratios a/b and a/c, and the peak memory of (a)
# beside that of a trivial program under Wine, of the same installer ending
# at once, and of a program that only maps and reads the stream in place.
# Console output goes to log files: Wine writes to /dev/null through its
# server, about 3 ms a line, which would swamp the installation's time.
#   BENCH_ROUNDS (default 5), BENCH_MIB (default 200), BENCH_SOURCE (DLL folder)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
BUILD=$(cd "$BUILD" && pwd)
ROUNDS=${BENCH_ROUNDS:-5}
MIB=${BENCH_MIB:-200}
SOURCE=${BENCH_SOURCE:-/usr/lib/i386-linux-gnu/wine/i386-windows}
OUT=$BUILD/bench
PACKER=$BUILD/host/ostrane-pack
STAGE=$BUILD/package-stage
mkdir -p "$OUT"

export WINEPREFIX=$BUILD/wineprefix WINEDEBUG=-all
[ -d "$WINEPREFIX" ] || { echo "no Wine prefix in $WINEPREFIX: run make prefix first" >&2; exit 1; }
[ -f "$BUILD/OstraneInstaller.exe" ] || { echo "no installer in $BUILD: run make build first" >&2; exit 1; }

# ---- the bench programs, linked against the build's own library
CXX=i686-w64-mingw32-g++-posix
CXXFLAGS=(-O2 -std=c++17 -Wall -Wextra -DWINVER=0x0501 -D_WIN32_WINNT=0x0501 -D_WIN32_IE=0x0600 -DNOMINMAX
          -D_7ZIP_ST -fnon-call-exceptions -I. -I/usr/include/lzma -static -static-libgcc -static-libstdc++)
LIBS=("$BUILD/libostrane_core.a" "$BUILD/liblzmadec.a" /usr/i686-w64-mingw32/lib/libz.a
      -ladvapi32 -lshell32 -lole32 -loleaut32 -luuid -luser32 -lgdi32 -lcomctl32 -lcomdlg32 -lversion)
for program in DecodeBench WriteBench Trivial MakeVariant; do
    exe=$OUT/$program.exe
    if [ ! -f "$exe" ] || [ bench/$program.cpp -nt "$exe" ] || [ "$BUILD/libostrane_core.a" -nt "$exe" ]; then
        "$CXX" "${CXXFLAGS[@]}" bench/$program.cpp -o "$exe" "${LIBS[@]}"
    fi
done

# ---- the payload: the staged package, then the first DLLs by name until
# the whole reaches $MIB MiB. The list with sizes and times is the cache key.
LIST=$OUT/files.txt
PAYLOAD=$OUT/payload-${MIB}MiB.lzma
{
    find "$STAGE" -maxdepth 1 -type f -printf '%p %s %T@\n' | LC_ALL=C sort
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

# ---- one Wine server for the whole run, services started first
wineserver -p || true  # already running is fine
wine cmd /c exit </dev/null >/dev/null 2>&1
trap 'wineserver -k' EXIT

VARIANT=$OUT/OstraneBench.exe
if [ ! -f "$VARIANT" ] || [ "$PAYLOAD" -nt "$VARIANT" ] || [ "$BUILD/OstraneInstaller.exe" -nt "$VARIANT" ]; then
    wine "$OUT/MakeVariant.exe" "$(winepath -w "$BUILD/OstraneInstaller.exe")" "$(winepath -w "$VARIANT")" \
        "$(winepath -w "$PAYLOAD")" </dev/null
fi

WINPAYLOAD=$(winepath -w "$PAYLOAD")
ROOT=$WINEPREFIX/drive_c/ostrane-bench
SITE_DIR='C:\ostrane-bench\Ostrane-Bench'
# A completed run registers the site; the next round installs it afresh.
forget_site() {
    wine 'C:\windows\syswow64\reg.exe' delete \
        'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Ostrane-Bench' /f </dev/null >/dev/null 2>&1 || true
}
WRITE_DIR='C:\ostrane-bench\writer'
FIRST=$(head -1 "$LIST" | awk '{ print $1 }')
LAST=$(tail -1 "$LIST" | awk '{ print $1 }')

# /usr/bin/time writes "<seconds> <max RSS KiB>"; a Wine program is the
# process that `wine` becomes, so its peak is the program's own.
measure() {  # name output command...
    local name=$1 output=$2
    shift 2
    local status=0
    /usr/bin/time -f '%e %M' -o "$OUT/time.txt" "$@" </dev/null >"$output" || status=$?
    echo "$name $(tail -1 "$OUT/time.txt") $status" >> "$OUT/results.txt"
}
# Both files of the package that the stream begins and ends with arrived whole.
check_written() {  # directory what
    for file in "$FIRST" "$LAST"; do
        cmp -s "$file" "$1/$(basename "$file")" || { echo "$2 did not write $(basename "$file") correctly" >&2; exit 1; }
    done
}

: > "$OUT/results.txt"
for round in $(seq 1 "$ROUNDS"); do
    rm -rf "$ROOT" && mkdir -p "$ROOT/writer"
    forget_site
    measure a "$OUT/a.log" wine "$VARIANT" "-installDir=$SITE_DIR" -acceptEULA
    [ "$(tail -1 "$OUT/results.txt" | awk '{ print $4 }')" = 0 ] || { cat "$OUT/a.log"; echo "(a) failed" >&2; exit 1; }
    check_written "$ROOT/Ostrane-Bench" "(a)"
    measure w "$OUT/w.log" wine "$OUT/WriteBench.exe" "$WINPAYLOAD" "$WRITE_DIR"
    check_written "$ROOT/writer" "(w)"
    measure b /dev/null xz --format=lzma -dc "$PAYLOAD"
    measure c "$OUT/c.log" wine "$OUT/DecodeBench.exe" "$WINPAYLOAD"
    measure t "$OUT/t.log" wine "$OUT/Trivial.exe"
    measure v "$OUT/v.log" wine "$VARIANT" -noSuchOption
    measure m "$OUT/m.log" wine "$OUT/Trivial.exe" "$WINPAYLOAD"
    echo "round $round: $(tail -7 "$OUT/results.txt" | awk '{ printf "%s %ss %sKiB  ", $1, $2, $3 }')"
done
rm -rf "$ROOT"
forget_site

median() {  # name column
    awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$OUT/results.txt" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
DICT_KIB=$(( $(od -An -tu4 -j1 -N4 "$PAYLOAD") / 1024 ))
awk -v a="$(median a 2)" -v w="$(median w 2)" -v b="$(median b 2)" -v c="$(median c 2)" \
    -v ma="$(median a 3)" -v mw="$(median w 3)" -v mc="$(median c 3)" -v mt="$(median t 3)" \
    -v mv="$(median v 3)" -v mm="$(median m 3)" -v dict="$DICT_KIB" \
    -v packed="$(( $(stat -c %s "$PAYLOAD") / 1024 ))" -v rounds="$ROUNDS" 'BEGIN {
    printf "medians of %d rounds:\n", rounds
    printf "  (a) unattended installation under Wine  %7.2f s\n", a
    printf "  (w) payload writer alone under Wine     %7.2f s\n", w
    printf "  (b) xz -dc natively                     %7.2f s\n", b
    printf "  (c) decoder alone under Wine            %7.2f s\n", c
    printf "  a/c = %.3f (target <= 1.10)   a/b = %.3f (target <= 1.30)   w/c = %.3f\n", a / c, a / b, w / c
    printf "peak memory, target: at most the dictionary + 8 MiB = %d KiB above the baseline\n", dict + 8192
    printf "  (a) %d KiB, (w) %d KiB, (c) %d KiB\n", ma, mw, mc
    printf "  trivial program               %6d KiB: (a) is %6d KiB above it\n", mt, ma - mt
    printf "  the same installer, no work   %6d KiB: (a) is %6d KiB above it\n", mv, ma - mv
    printf "  reading the %d KiB stream in place %d KiB: (a) is %d KiB above it\n", packed, mm, ma - mm
}'
