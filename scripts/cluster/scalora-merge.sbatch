#!/usr/bin/env bash
# Joins the reports of the N shards of a batch into REPORT_DIR/report.jsonl and their
# failed sources into REPORT_DIR/failed.txt (ready for --files-from); runs after the
# array whatever became of its tasks, and fails when any shard failed or left no report.
#   sbatch --dependency=afterany:ARRAY_JOB scalora-merge.sbatch REPORT_DIR N
#SBATCH --job-name=scalora-merge
#SBATCH --cpus-per-task=1
#SBATCH --output=scalora-merge-%j.log
set -euo pipefail
reports=$1
n=$2
shards=()
for ((k = 0; k < n; k++)); do shards+=("$reports/shard-$k.jsonl"); done
status=0
"${SCALORA_BATCH:-scalora-batch}" --merge-reports "$reports/report.jsonl" "${shards[@]}" || status=$?
for ((k = 0; k < n; k++)); do cat "$reports/failed-$k.txt" 2> /dev/null || true; done > "$reports/failed.txt"
exit "$status"
