#!/usr/bin/env bash
# Encode time of our WebP and AVIF writers beside cwebp and avifenc at the same
# settings, on 800 px wide versions of a few photos (made as PNG by scalora-batch).
#   WebP: quality 90, method 4 (what the simple encoding calls use), one thread.
#   AVIF: 4:2:0, 8 bits, speed 6, quantizer 10 (our quality 90), aom, one thread.
# Best of ROUNDS runs each, in ms. cwebp reports its encode time apart from
# reading the PNG; avifenc does not, so its figure includes the PNG decode
# (shown as cwebp's read time, the same file).
# usage: bench/compare-lossy-encoders.sh [BUILD] [COUNT] [ROUNDS]   (photos: $SCALORA_PHOTOS)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
count=${2:-4}
rounds=${3:-3}
photos=${SCALORA_PHOTOS:-/tmp/scalora-bench-photos}
for tool in cwebp avifenc; do
  command -v $tool >/dev/null || { echo "$tool is missing (apt-get install webp libavif-bin)" >&2; exit 1; }
done
bash "$here/../../shared/bench/make-photos.sh" "$photos" "$count" > /dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t sources < <(ls "$photos"/*.jpg | sort | head -n "$count")
"$build/bin/scalora-batch" -q --width 800 --filter lanczos3 --format png -o "$work" "${sources[@]}"

# best_of CMD...: the least of ROUNDS readings, each a number CMD prints.
best_of() {
  local best=""
  for _ in $(seq "$rounds"); do
    local v
    v=$("$@")
    if [ -z "$best" ] || awk "BEGIN{exit !($v < $best)}"; then best=$v; fi
  done
  echo "$best"
}
cwebp_ms() { cwebp -v -q 90 -m 4 "$1" -o "$work/x.webp" 2>&1 | awk -v what="$2" '$0 ~ what {gsub("s","",$NF); print $NF * 1000}'; }
avifenc_ms() {
  local start end
  start=$(date +%s%N)
  avifenc -j 1 -s 6 --min 10 --max 10 -y 420 -d 8 -c aom "$1" "$work/x.avif" > /dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-34s %8s %8s %8s %8s %10s\n" picture "webp" "cwebp" "avif" "avifenc" "png read"
for png in "$work"/*.png; do
  read -r _ ours_webp ours_avif < <("$build/bin/bench_lossy_writers" 90 "$rounds" "$png")
  printf "%-34s %8s %8s %8s %8s %10s\n" "$(basename "$png")" "$ours_webp" "$(best_of cwebp_ms "$png" "encode picture")" \
    "$ours_avif" "$(best_of avifenc_ms "$png")" "$(best_of cwebp_ms "$png" "read input")"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
