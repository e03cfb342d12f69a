#!/bin/sh
# Our Lanczos3 reduction of 4000x3000 to 800x600 beside Pillow's Lanczos resize
# of the same size, both single-threaded, in one run.
# Usage: bench/compare-pillow.sh [build-dir]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
bench="$build/bin/bench_resample"
if [ ! -x "$bench" ]; then
  echo "bench_resample not found in $build/bin; build the bench_resample target first" >&2
  exit 1
fi
"$bench" --benchmark_filter='Reduce4000x3000To800x600/5$' --benchmark_repetitions=7 \
  --benchmark_report_aggregates_only=true 2>/dev/null |
  awk '/_median/ { printf "scalora lanczos3 4000x3000->800x600: median %.1f ms (%.2f ms/MP)\n", $4, $4 / 12.0 }'
# Debian's interpreter, which has python3-pil.
/usr/bin/python3 "$here/compare_pillow.py" 9
