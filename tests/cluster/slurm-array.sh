#!/usr/bin/env bash
# Starts munged, slurmctld and slurmd on loopback with a throw-away configuration,
# submits a batch as a three-task array with scripts/cluster/submit.sh, and checks
# that its outputs equal a local run. Exit 77 (with the reason) when Slurm cannot start.
#   tests/cluster/slurm-array.sh BIN_DIR SOURCE_DIR
set -uo pipefail
bin=$1
src=$2
skip() { echo "SKIP: $*"; exit 77; }
. "$src/tests/cluster/local-slurm.sh"

mkdir -p "$work/in/sub"
cp "$src"/tests/data/corpus/png/bas*.png "$work/in/"
cp "$src"/tests/data/corpus/jpeg/cat_progressive.jpg "$src"/tests/data/corpus/jpeg/hopper_gray.jfif "$work/in/sub/"
export SCALORA_CPUS=1 SCALORA_BATCH=$bin/scalora-batch SCALORA_HOME=$work/home XDG_CONFIG_HOME=$work/home XDG_DATA_HOME=$work/home \
  XDG_CACHE_HOME=$work/home
options=(-r --width 24 --format png)
read -r array merge < <("$src/scripts/cluster/submit.sh" 3 "$work/out" "$work/reports" "${options[@]}" "$work/in") ||
  { logs; echo "FAIL: sbatch refused the jobs"; exit 1; }
done_jobs() { [ -z "$(squeue -h -j "$array,$merge" 2> /dev/null)" ]; }
until_ok 45 done_jobs || { logs; squeue; echo "FAIL: the array and its merge did not finish in 45 s"; exit 1; }

"$SCALORA_BATCH" -q "${options[@]}" -o "$work/local" "$work/in" || { echo "FAIL: the local run failed"; exit 1; }
status=0
diff -r "$work/local" "$work/out" || { echo "FAIL: the shards' outputs differ from the local run"; status=1; }
state=$(scontrol show job "$merge" | grep -o 'JobState=[A-Z]*')
[ "$state" = JobState=COMPLETED ] || { logs; echo "FAIL: merge job $state"; status=1; }
lines=$(wc -l < "$work/reports/report.jsonl")
[ "$lines" -eq "$(ls "$work/local" | wc -l)" ] || { echo "FAIL: $lines report lines"; status=1; }
[ $status -eq 0 ] && echo "array $array of 3 shards and merge $merge match the local run"
exit $status
