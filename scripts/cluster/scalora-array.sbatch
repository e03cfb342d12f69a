#!/usr/bin/env bash
# One shard of a batch per task of a Slurm job array; the shard is the task's index.
#   sbatch --array=0-$((N-1)) scalora-array.sbatch OUTPUT_DIR REPORT_DIR [scalora-batch options] INPUTS...
# Every shard writes into the shared OUTPUT_DIR and leaves REPORT_DIR/shard-K.jsonl and
# REPORT_DIR/failed-K.txt; scalora-merge.sbatch joins them (submit.sh does both).
# Ask for the workers' CPUs with sbatch --cpus-per-task; the run takes one thread per CPU.
#SBATCH --job-name=scalora
#SBATCH --output=scalora-%A_%a.log
set -euo pipefail
: "${SLURM_ARRAY_TASK_ID:?submit as a job array: sbatch --array=0-N}"
: "${SLURM_ARRAY_TASK_COUNT:?submit as a job array: sbatch --array=0-N}"
out=$1
reports=$2
shift 2
mkdir -p "$out" "$reports"
k=$SLURM_ARRAY_TASK_ID
exec "${SCALORA_BATCH:-scalora-batch}" -q -j "${SLURM_CPUS_PER_TASK:-1}" \
  --shard "$k/$SLURM_ARRAY_TASK_COUNT" -o "$out" \
  --report "$reports/shard-$k.jsonl" --failed-list "$reports/failed-$k.txt" "$@"
