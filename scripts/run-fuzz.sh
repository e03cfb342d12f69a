#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan) and runs each one.
#
#   run-fuzz.sh BUILD ci   [ONLY]           what CI runs: every input of fuzz/regressions/<what>
#                                           replayed first, then a fixed number of runs from a
#                                           fixed seed, so a commit gives the same result anywhere
#   run-fuzz.sh BUILD long SECONDS [ONLY]   open-ended: a random seed for SECONDS per target;
#                                           crashing inputs are kept in BUILD/findings/<what>/
#
# The run counts of ci mode are in fuzz/ci-runs (target, runs), sized to about a minute each.
set -euo pipefail
build=${1:-build-fuzz}
mode=${2:-ci}
if [ "$mode" = long ]; then seconds=${3:-600}; only=${4:-}; else only=${3:-}; fi
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSCALORA_FUZZ=ON > /dev/null
cmake --build "$build" -j "$(nproc)"
root=$(pwd)
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
limits=(-timeout=10 -rss_limit_mb=2048)

# The seed corpus of a target: its own seeds plus the sample folders its .seeds file names.
seed_corpus() {
  local name=$1 work=$2
  [ -d "fuzz/corpus/${name#fuzz_}" ] && cp -r "fuzz/corpus/${name#fuzz_}/." "$work/"
  if [ -f "fuzz/$name.seeds" ]; then
    while read -r folder; do
      [ -n "$folder" ] && cp "tests/data/corpus/$folder"/* "$work/"
    done < "fuzz/$name.seeds"
  fi
  return 0
}

replay_regressions() {
  local target=$1 folder="fuzz/regressions/${1##*/fuzz_}"
  [ -d "$folder" ] || return 0
  echo "== $(basename "$target"): replaying $folder"
  "$target" "${limits[@]}" "$folder"/* 2>&1 | tail -n 3
}

ci_runs() {
  awk -v t="${1#fuzz_}" '$1 == t { print $2 }' fuzz/ci-runs
}

status=0
for target in "$build"/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  [ -n "$only" ] && [[ "$name" != *"$only"* ]] && continue
  work=$(mktemp -d)
  seed_corpus "$name" "$work"
  if [ "$mode" = long ]; then
    findings="$build/findings/${name#fuzz_}"
    mkdir -p "$findings"
    echo "== $name for ${seconds}s (findings go to $findings/)"
    args=(-max_total_time="$seconds" -artifact_prefix="$root/$findings/")
  else
    runs=$(ci_runs "$name")
    [ -n "$runs" ] || { echo "!! $name has no run count in fuzz/ci-runs"; status=1; continue; }
    echo "== $name: $runs runs from seed 1"
    args=(-seed=1 -runs="$runs" -artifact_prefix="$work/")
  fi
  if ! replay_regressions "$root/$target" || \
     ! (cd "$work" && "$root/$target" "${args[@]}" "${limits[@]}" -print_final_stats=1 "$work" 2>&1 | tail -n 30); then
    echo "!! $name found a problem (inputs kept in $work)"
    status=1
    continue
  fi
  rm -rf "$work"
done
exit $status
