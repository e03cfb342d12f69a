#!/usr/bin/env bash
# Whole runs of scalora-batch over 12-megapixel JPEGs: 800 px wide, Lanczos3,
# JPEG output, with 1 and 2 worker threads; then the read-buffer bound, as the
# peak resident memory of one-thread runs over more photos with a 1 MB and a
# 200 MB limit.
# usage: bench/run-batch.sh [BUILD] [COUNT] [MEMORY_COUNT]   (photos: $SCALORA_PHOTOS)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
count=${2:-6}
memoryCount=${3:-20}
photos=${SCALORA_PHOTOS:-/tmp/scalora-bench-photos}
bash "$here/../../shared/bench/make-photos.sh" "$photos" "$(( count > memoryCount ? count : memoryCount ))" > /dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# take N: links to the first N photos in $work/in; sets n and mb.
take() {
  rm -rf "$work/in"
  mkdir "$work/in"
  ls "$photos"/*.jpg | sort | head -n "$1" | while read -r f; do ln -s "$f" "$work/in/"; done
  n=$(ls "$work/in" | wc -l)
  mb=$(du -cLm "$work"/in/* | tail -1 | cut -f1)
}

# run LABEL ARGS...: one run into a fresh folder; prints seconds, images/s and peak RSS.
run() {
  local label=$1
  shift
  rm -rf "$work/out"
  /usr/bin/time -v "$build/bin/scalora-batch" --width 800 --filter lanczos3 --format jpg -q \
    -o "$work/out" "$@" "$work/in" 2> "$work/time.txt"
  local wall rss
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt" |
    awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }')
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  awk -v l="$label" -v n="$n" -v w="$wall" -v r="$rss" \
    'BEGIN { printf "%-28s %6.2f s  %6.2f images/s  peak RSS %7.1f MB\n", l, w, n / w, r / 1024 }'
}

take "$count"
echo "Speed: $n photos, $mb MB of JPEG, 4000x3000 -> 800 px wide"
run "1 thread" -j 1
run "2 threads" -j 2
take "$memoryCount"
echo "Read buffer: $n photos, $mb MB of JPEG"
run "1 thread, buffer 1 MB" -j 1 --buffer 1
run "1 thread, buffer 200 MB" -j 1 --buffer 200
