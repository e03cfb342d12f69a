#!/usr/bin/env bash
# Big pictures and many small files: scalora-batch beside vipsthumbnail and the
# decode floor (vips decoding to nothing), with wall time and peak memory.
#   big:   a 10000 x 10000 PNG and a 16000 x 12000 tiled TIFF (20000 x 15000
#          is above the default 200-megapixel limit), to 800 px wide
#   small: SMALL_COUNT (5000) JPEGs of 640 x 480, to 200 px wide
# The pictures are made from the standard photo set into $SCALORA_BIG_SET
# (default /tmp/scalora-big-set) and kept there for later runs; nothing is
# committed. Needs vips and vipsthumbnail (Debian: libvips-tools).
# usage: bench/compare-big.sh [BUILD] [THREADS] [SMALL_COUNT] [TIFF_COMPRESSION]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
threads=${2:-2}
smallCount=${3:-5000}
tiffCompression=${4:-deflate}
set_dir=${SCALORA_BIG_SET:-/tmp/scalora-big-set}
photos=${SCALORA_PHOTOS:-/tmp/scalora-bench-photos}
command -v vipsthumbnail > /dev/null || { echo "vipsthumbnail is missing: apt-get install libvips-tools" >&2; exit 1; }

make_set() {
  mkdir -p "$set_dir/big" "$set_dir/small"
  local photo
  photo=$(ls "$photos"/*.jpg 2> /dev/null | sort | head -n 1 || true)
  if [ -z "$photo" ]; then
    bash "$here/../../shared/bench/make-photos.sh" "$photos" 1 > /dev/null
    photo=$(ls "$photos"/*.jpg | sort | head -n 1)
  fi
  [ -f "$set_dir/big/square.png" ] ||
    vips thumbnail "$photo" "$set_dir/big/square.png" 10000 --height 10000 --size force
  [ -f "$set_dir/big/tiled-$tiffCompression.tif" ] ||
    vips thumbnail "$photo" "$set_dir/big/tiled-$tiffCompression.tif[tile,tile-width=256,tile-height=256,compression=$tiffCompression]" \
      16000 --height 12000 --size force
  if [ "$(ls "$set_dir/small" | wc -l)" -lt "$smallCount" ]; then
    # One 640 x 480 picture per photo, copied under new names up to the count.
    rm -rf "$set_dir/seeds" && mkdir "$set_dir/seeds"
    vipsthumbnail --size '640x480!' -o "$set_dir/seeds/%s.jpg[Q=90]" "$photos"/*.jpg
    local seeds=("$set_dir"/seeds/*.jpg) i
    for ((i = 0; i < smallCount; i++)); do
      cp "${seeds[$((i % ${#seeds[@]}))]}" "$set_dir/small/p$(printf %05d "$i").jpg"
    done
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The JPEG decode floor of the shared tools: libjpeg-turbo decoding in one process.
gcc -O2 -o "$work/jfloor" "$here/../../shared/bench/src/jfloor.c" -ljpeg -lpthread

# measure LABEL COMMAND...: wall seconds and peak RSS of one run.
measure() {
  local label=$1
  shift
  rm -rf "$work/out" && mkdir "$work/out"
  /usr/bin/time -v "$@" > /dev/null 2> "$work/time.txt" || { cat "$work/time.txt" >&2; return 1; }
  local wall rss cpu
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt" |
    awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }')
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  # CPU seconds too: on a shared machine they vary less than the wall time.
  cpu=$(awk -F': ' '/(User|System) time \(seconds\)/ {t += $2} END {print t}' "$work/time.txt")
  awk -v l="$label" -v w="$wall" -v c="$cpu" -v r="$rss" \
    'BEGIN { printf "  %-40s %8.2f s  CPU %8.2f s  peak RSS %8.1f MiB\n", l, w, c, r / 1024 }'
}

# compare NAME WIDTH FLOOR FILES...: every tool over the same files; FLOOR
# "vips" decodes each file with vips, "jpeg" all of them with jfloor.
compare() {
  local name=$1 width=$2 floor=$3
  shift 3
  echo "$name ($(du -cm "$@" | tail -1 | cut -f1) MB on disk), load: $(cut -d' ' -f1-3 /proc/loadavg)"
  measure "scalora-batch -j $threads" "$build/bin/scalora-batch" -j "$threads" -q --width "$width" --format jpg -o "$work/out" "$@"
  # vipsthumbnail runs one file after another; VIPS_CONCURRENCY gives it the same threads.
  measure "vipsthumbnail (VIPS_CONCURRENCY=$threads)" env VIPS_CONCURRENCY="$threads" \
    vipsthumbnail --size "${width}x" -o "$work/out/%s.jpg[Q=90]" "$@"
  if [ "$floor" = jpeg ]; then
    measure "decode floor (libjpeg-turbo, -t $threads)" "$work/jfloor" decode -t "$threads" "$@"
  else
    measure "decode floor (vips avg, full decode)" env VIPS_CONCURRENCY="$threads" vips avg "$1"
  fi
}

make_set
echo "threads: $threads"
compare "10000 x 10000 PNG to 800 px" 800 vips "$set_dir/big/square.png"
compare "16000 x 12000 tiled TIFF ($tiffCompression) to 800 px" 800 vips "$set_dir/big/tiled-$tiffCompression.tif"
compare "$smallCount JPEGs of 640 x 480 to 200 px" 200 jpeg $(ls "$set_dir"/small/*.jpg | sort | head -n "$smallCount")
