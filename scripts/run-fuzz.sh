#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan) and runs each one for the
# given number of seconds on a scratch copy of its seed corpus.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
only=${3:-}   # optional: run only targets whose name contains this
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSCALORA_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
status=0
for target in "$build"/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  [ -n "$only" ] && [[ "$name" != *"$only"* ]] && continue
  seeds="fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds/." "$work/"
  # fuzz/<name>.seeds lists folders of the shared corpus to seed from as well
  if [ -f "fuzz/$name.seeds" ]; then
    while read -r folder; do
      [ -n "$folder" ] && [ -d "../shared/corpus/$folder" ] && cp "../shared/corpus/$folder"/* "$work/" 2>/dev/null || true
    done < "fuzz/$name.seeds"
  fi
  echo "== $name for ${seconds}s"
  if ! (cd "$work" && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$OLDPWD/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$work" 2>&1 | tail -n 30); then
    echo "!! $name found a problem (crash input kept in $work)"
    status=1
    continue
  fi
  rm -rf "$work"
done
exit $status
