#!/usr/bin/env bash
# Submits a batch as a Slurm array of N shards and its merge job; prints both job ids.
#   scripts/cluster/submit.sh N OUTPUT_DIR REPORT_DIR [scalora-batch options] INPUTS...
# Each shard gets SCALORA_CPUS CPUs (default 4), one worker thread each; other sbatch
# options (partition, account, time limit) come from the SBATCH_* variables.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
n=$1
reports=$3
mkdir -p "$reports"
shift
array=$(sbatch --parsable --array="0-$((n - 1))" --cpus-per-task="${SCALORA_CPUS:-4}" --output="$reports/scalora-%A_%a.log" \
  "$here/scalora-array.sbatch" "$@")
merge=$(sbatch --parsable --dependency="afterany:$array" --output="$reports/scalora-merge-%j.log" \
  "$here/scalora-merge.sbatch" "$reports" "$n")
echo "$array $merge"
