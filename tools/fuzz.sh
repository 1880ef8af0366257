#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) and runs each from its seed corpus for
# a while, several at once. Fails when any target finds a crash, a hang, a
# leak or a broken invariant; the input that did it is kept in
# build/fuzz/artifacts/.
#
#   bash tools/fuzz.sh [SECONDS [TARGET...]]   e.g. bash tools/fuzz.sh 600 json glm_reply
#
# SECONDS per target (default 30); the targets are fuzz_<name> for each
# directory of fuzz/corpus/ (default all). New inputs a run finds go to
# build/fuzz/corpus/<name>/, not into the tree.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
shift || true
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for d in fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

out=build/fuzz
mkdir -p "$out/artifacts" "$out/logs"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Each run leaves its exit status in logs/<name>.rc.
run() {
  local t=$1 rc=0
  mkdir -p "$out/corpus/$t"
  "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$t-" "$out/corpus/$t" "fuzz/corpus/$t" >"$out/logs/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$out/logs/$t.rc"
}

jobs_max="${KINESIS_FUZZ_JOBS:-$(nproc)}"
for t in "${targets[@]}"; do
  [ -x "$out/fuzz/fuzz_$t" ] || { echo "fuzz: no target fuzz_$t" >&2; exit 1; }
  rm -f "$out/logs/$t.rc"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
  echo "fuzz: fuzz_$t for ${seconds} s"
  run "$t" &
done
wait

failed=()
for t in "${targets[@]}"; do
  if [ "$(cat "$out/logs/$t.rc" 2>/dev/null)" = 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$t.log")
    echo "fuzz: fuzz_$t passed, ${runs:-?} inputs"
  else
    failed+=("$t")
    echo "fuzz: fuzz_$t FAILED; its log ($out/logs/$t.log) ends:" >&2
    tail -n 40 "$out/logs/$t.log" >&2
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs in $out/artifacts/)" >&2
  exit 1
fi
echo "fuzz: all targets passed"
