#!/usr/bin/env bash
# The payload benchmark. It packs about 200 MiB of real Windows binaries (the
# 32-bit PE DLLs that Wine ships) into a payload like the package's, caches
# the compressed stream under $BUILD/bench/, and then, alternating the
# commands in every round, measures
#   (a) writing the package: the payload writer under Wine, into a scratch
#       directory (the installation driver does not yet run the package
#       step, so this is the writer alone)
#   (b) xz --format=lzma -dc of the same stream to /dev/null, natively
#   (c) the installer's decoder alone under Wine, writing nothing
# and prints the medians, the ratios a/b and a/c, and the peak memory of (a)
# beside that of a trivial program under Wine, and beside a program that
# only maps and reads the stream in place (as the installer reads its
# resource). Console output goes to log files: Wine writes to /dev/null
# through its server, about 3 ms a line, which would swamp (a).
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
mkdir -p "$OUT"

export WINEPREFIX=$BUILD/wineprefix WINEDEBUG=-all
[ -d "$WINEPREFIX" ] || { echo "no Wine prefix in $WINEPREFIX: run make prefix first" >&2; exit 1; }

# ---- the bench programs, linked against the build's own library
CXX=i686-w64-mingw32-g++-posix
CXXFLAGS=(-O2 -std=c++17 -Wall -Wextra -DWINVER=0x0501 -D_WIN32_WINNT=0x0501 -D_WIN32_IE=0x0600 -DNOMINMAX
          -D_7ZIP_ST -fnon-call-exceptions -I. -I/usr/include/lzma -static -static-libgcc -static-libstdc++)
LIBS=("$BUILD/libostrane_core.a" "$BUILD/liblzmadec.a" /usr/i686-w64-mingw32/lib/libz.a
      -ladvapi32 -lshell32 -lole32 -loleaut32 -luuid -luser32 -lgdi32 -lcomctl32 -lcomdlg32 -lversion)
for program in DecodeBench WriteBench Trivial; do
    exe=$OUT/$program.exe
    if [ ! -f "$exe" ] || [ bench/$program.cpp -nt "$exe" ] || [ "$BUILD/libostrane_core.a" -nt "$exe" ]; then
        "$CXX" "${CXXFLAGS[@]}" bench/$program.cpp -o "$exe" "${LIBS[@]}"
    fi
done

# ---- the payload: the first files by name whose sizes reach $MIB MiB
LIST=$OUT/files.txt
PAYLOAD=$OUT/payload-${MIB}MiB.lzma
find "$SOURCE" -maxdepth 1 -type f -printf '%f %s\n' | LC_ALL=C sort |
    awk -v limit=$((MIB * 1048576)) -v dir="$SOURCE" 'total < limit { print dir "/" $1; total += $2 }' > "$LIST.new"
if [ ! -f "$PAYLOAD" ] || ! cmp -s "$LIST.new" "$LIST"; then
    echo "Packing $(wc -l < "$LIST.new") files (this takes minutes; the result is kept in $OUT)"
    xargs -d '\n' "$PACKER" payload "$PAYLOAD" --files < "$LIST.new"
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

WINPAYLOAD=$(winepath -w "$PAYLOAD")
TARGET=$WINEPREFIX/drive_c/ostrane-bench
WINTARGET='C:\ostrane-bench'

# /usr/bin/time writes "<seconds> <max RSS KiB>"; a Wine program is the
# process that `wine` becomes, so its peak is the program's.
measure() {  # name output command...
    local name=$1 output=$2
    shift 2
    /usr/bin/time -f '%e %M' -o "$OUT/time.txt" "$@" </dev/null >"$output"
    echo "$name $(cat "$OUT/time.txt")" >> "$OUT/results.txt"
}

: > "$OUT/results.txt"
for round in $(seq 1 "$ROUNDS"); do
    rm -rf "$TARGET" && mkdir -p "$TARGET"
    measure a "$OUT/a.log" wine "$OUT/WriteBench.exe" "$WINPAYLOAD" "$WINTARGET"
    cmp -s "$(head -1 "$LIST")" "$TARGET/$(basename "$(head -1 "$LIST")")" || { echo "(a) wrote a wrong file" >&2; exit 1; }
    measure b /dev/null xz --format=lzma -dc "$PAYLOAD"
    measure c "$OUT/c.log" wine "$OUT/DecodeBench.exe" "$WINPAYLOAD"
    measure t "$OUT/t.log" wine "$OUT/Trivial.exe"
    measure m "$OUT/m.log" wine "$OUT/Trivial.exe" "$WINPAYLOAD"
    echo "round $round: $(tail -5 "$OUT/results.txt" | awk '{printf "%s %ss %sKiB  ", $1, $2, $3}')"
done
rm -rf "$TARGET"

median() {  # name column
    awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$OUT/results.txt" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
A=$(median a 2); B=$(median b 2); C=$(median c 2)
MEM_A=$(median a 3); MEM_C=$(median c 3); MEM_T=$(median t 3); MEM_M=$(median m 3)
DICT_KIB=$(( $(od -An -tu4 -j1 -N4 "$PAYLOAD") / 1024 ))
awk -v a="$A" -v b="$B" -v c="$C" -v ma="$MEM_A" -v mc="$MEM_C" -v mt="$MEM_T" -v mm="$MEM_M" -v dict="$DICT_KIB" \
    -v packed="$(( $(stat -c %s "$PAYLOAD") / 1024 ))" -v rounds="$ROUNDS" 'BEGIN {
    printf "medians of %d rounds:\n", rounds
    printf "  (a) payload writer under Wine      %7.2f s\n", a
    printf "  (b) xz -dc natively                 %7.2f s\n", b
    printf "  (c) decoder alone under Wine        %7.2f s\n", c
    printf "  a/c = %.3f (target <= 1.10)   a/b = %.3f (target <= 1.30)\n", a / c, a / b
    printf "peak memory (target: at most the dictionary + 8 MiB = %d KiB above the baseline):\n", dict + 8192
    printf "  (a) %d KiB, (c) %d KiB\n", ma, mc
    printf "  trivial program %d KiB: (a) is %d KiB above it\n", mt, ma - mt
    printf "  program reading the %d KiB stream in place %d KiB: (a) is %d KiB above it\n", packed, mm, ma - mm
}'
