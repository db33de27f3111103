#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS (60 by default) from its seeds:
# the corpus in fuzz/corpus/<target>, or for the payload targets the streams
# fuzz_seeds writes. What a run learns is kept in $FUZZ_DIR/work/<target>; an
# input that breaks a target is written to $FUZZ_DIR/crashes/ and fails the
# run (add it to the unit tests as a row once the fault is mended).
set -u
FUZZ_DIR=${FUZZ_DIR:-build/fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
TARGETS="Framer LzmaFramer UninstallParams CommandLine FileName PathHelpers"
here=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$FUZZ_DIR/seeds/Framer" "$FUZZ_DIR/seeds/LzmaFramer" "$FUZZ_DIR/crashes"
"$FUZZ_DIR/fuzz_seeds" "$FUZZ_DIR/seeds/Framer" "$FUZZ_DIR/seeds/LzmaFramer" || exit 1

failed=
for target in $TARGETS; do
  seeds=$here/corpus/$target
  [ -d "$seeds" ] || seeds=$FUZZ_DIR/seeds/$target
  mkdir -p "$FUZZ_DIR/work/$target"
  echo "fuzz_$target: $FUZZ_SECONDS s"
  if ! "$FUZZ_DIR/fuzz_$target" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$FUZZ_DIR/crashes/$target-" \
       "$FUZZ_DIR/work/$target" "$seeds" >"$FUZZ_DIR/$target.log" 2>&1; then
    echo "fuzz_$target FAILED (log: $FUZZ_DIR/$target.log):"
    grep -E 'property does not hold|ERROR|SUMMARY|Test unit written' "$FUZZ_DIR/$target.log" | head -5
    failed="$failed $target"
  else
    grep -E '^stat::number_of_executed_units' "$FUZZ_DIR/$target.log"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz targets failed:$failed"
  exit 1
fi
echo "every fuzz target passed"
