#!/usr/bin/env bash
# The floor for bench_codecs: libjpeg-turbo's own djpeg and cjpeg (quality 90)
# on the same 12-megapixel picture, best of five runs each.
# Usage: bench/codec-floor.sh [build-dir]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_codecs" --write-images "$work"

best_ms() {
  local best=""
  for _ in 1 2 3 4 5; do
    local start end ms
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

echo "djpeg (decode to PPM): $(best_ms djpeg -outfile /dev/null "$work/bench.jpg") ms"
echo "cjpeg -quality 90 (encode from PPM): $(best_ms cjpeg -quality 90 -outfile /dev/null "$work/bench.ppm") ms"
