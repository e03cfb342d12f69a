#!/usr/bin/env bash
# Sharded runs on this machine. (1) Two shards of one worker each, side by side, against
# one run of two workers over the same 12-megapixel JPEGs (800 px wide, Lanczos3, JPEG):
# the goal is within 10 %. (2) With ARRAY_TASKS > 0 and run as root: the per-task cost of
# a Slurm job array on daemons started here (tests/cluster/local-slurm.sh), each task a
# shard over one small picture, so the figure is Slurm's own overhead.
# usage: bench/run-cluster.sh [BUILD] [COUNT] [ARRAY_TASKS]   (photos: $SCALORA_PHOTOS)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/.." && pwd)
build=$(cd "${1:-build}" && pwd)
count=${2:-40}
tasks=${3:-10}
batch=$build/bin/scalora-batch
photos=${SCALORA_PHOTOS:-/tmp/scalora-bench-photos}
bash "$src/../shared/bench/make-photos.sh" "$photos" "$count" > /dev/null
home=$(mktemp -d)
export SCALORA_HOME=$home XDG_CONFIG_HOME=$home XDG_DATA_HOME=$home XDG_CACHE_HOME=$home

in=$(mktemp -d)
ls "$photos"/*.jpg | sort | head -n "$count" | while read -r f; do ln -s "$f" "$in/"; done
job=(-q --width 800 --filter lanczos3 --format jpg)
now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { print a - b }'; }
lesser() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b) ? a : b }'; }
rounds=3
best_one=999999
best_two=999999
for ((r = 0; r < rounds; r++)); do
  rm -rf "$in.out"
  t0=$(now)
  "$batch" "${job[@]}" -j 2 -o "$in.out" "$in"
  t1=$(now)
  rm -rf "$in.out"
  "$batch" "${job[@]}" -j 1 --shard 0/2 --report "$in.r0" -o "$in.out" "$in" &
  "$batch" "${job[@]}" -j 1 --shard 1/2 --report "$in.r1" -o "$in.out" "$in"
  wait
  t2=$(now)
  best_one=$(lesser "$(minus "$t1" "$t0")" "$best_one")
  best_two=$(lesser "$(minus "$t2" "$t1")" "$best_two")
done
rm -rf "$home"
# A hash split of a few dozen files is uneven; the larger shard sets the time, so the
# figure scaled to an even split shows what sharding itself costs.
larger=$(wc -l < "$in.r0")
larger=$((larger > count - larger ? larger : count - larger))
awk -v n="$count" -v a="$best_one" -v b="$best_two" -v m="$larger" 'BEGIN {
  printf "one run, 2 workers       %6.2f s  %6.2f images/s\n", a, n / a
  printf "two shards of 1 worker   %6.2f s  %6.2f images/s  (%+.1f %%; split %d/%d)\n", b, n / b, (b / a - 1) * 100, m, n - m
  printf "  scaled to an even split %6.2f s  (%+.1f %%)\n", b * n / 2 / m, (b * n / 2 / m / a - 1) * 100 }'
rm -rf "$in" "$in.out" "$in.r0" "$in.r1"
[ "$tasks" -gt 0 ] || exit 0

skip() { echo "Slurm overhead not measured: $*"; exit 0; }
. "$src/tests/cluster/local-slurm.sh"
mkdir -p "$work/in"
cp "$src/tests/data/corpus/png/basn0g01.png" "$work/in/"
export SCALORA_CPUS=1 SCALORA_BATCH=$batch SCALORA_HOME=$work XDG_CONFIG_HOME=$work XDG_DATA_HOME=$work \
  XDG_CACHE_HOME=$work
t0=$(now)
read -r array merge < <("$src/scripts/cluster/submit.sh" "$tasks" "$work/out" "$work/reports" --width 8 "$work/in")
finished() { [ -z "$(squeue -h -j "$array,$merge")" ]; }
until_ok 600 finished
t1=$(now)
t2=$(now)
for ((k = 0; k < tasks; k++)); do "$batch" -q --width 8 --shard "$k/$tasks" -o "$work/local" "$work/in"; done
t3=$(now)
awk -v n="$tasks" -v a="$(minus "$t1" "$t0")" -v l="$(minus "$t3" "$t2")" -v slots="$(nproc)" 'BEGIN {
  printf "Slurm array of %d tasks and its merge: %.2f s wall; the same shards run here one after another: %.2f s\n", n, a, l
  printf "per task, with %d tasks at a time: %.2f s of Slurm overhead\n", slots, (a * slots - l) / n }'
