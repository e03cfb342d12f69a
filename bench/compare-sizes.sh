#!/usr/bin/env bash
# Three sizes per photo (1600, 800 and 200 px wide, Lanczos3, JPEG q90), two
# workers: Scalora's task list (bench_batch_sizes, one decode per file) against
# libvips full decode run once per size as two processes over alternate halves
# of the set (vipsbatch, as built by ../shared/bench/peers.sh), in interleaved rounds.
# usage: bench/compare-sizes.sh BUILD PHOTO_DIR [ROUNDS]
set -euo pipefail
build=$(cd "$1" && pwd)
photos=$(cd "$2" && pwd)
rounds=${3:-3}
vipsbatch=${VIPSBATCH:-${TMPDIR:-/tmp}/peers-bench/bin/vipsbatch}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t files < <(ls "$photos"/*.jpg | sort)
n=${#files[@]}

vips_three() {
  for width in 1600 800 200; do
    rm -rf "$work/v$width" && mkdir -p "$work/v$width"
    VIPS_CONCURRENCY=1 "$vipsbatch" full "$width" "$work/v$width" 1/2 "${files[@]}" &
    VIPS_CONCURRENCY=1 "$vipsbatch" full "$width" "$work/v$width" 2/2 "${files[@]}" &
    wait
  done
}

seconds() { local t0 t1; t0=$(date +%s.%N); "$@" > /dev/null 2>&1; t1=$(date +%s.%N); echo "$t1 - $t0" | bc; }

for round in $(seq "$rounds"); do
  s=$(SCALORA_PHOTOS=$photos "$build/bin/bench_batch_sizes" --benchmark_filter='Batch/2/3/0' \
        --benchmark_format=csv 2> /dev/null | awk -F, '/Batch/ {print $3}')  # seconds per run
  v=$(seconds vips_three)
  awk -v s="$s" -v v="$v" -v n="$n" -v l="$(cut -d' ' -f1-3 /proc/loadavg)" \
    'BEGIN { printf "Scalora %.2f s (%.1f files/s)  libvips %.2f s (%.1f files/s)  ratio %.2f  load %s\n", s, n / s, v, n / v, v / s, l }'
done
