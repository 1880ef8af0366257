#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer, UndefinedBehaviorSanitizer
# and warnings as errors, runs the whole test suite, then a short benchmark smoke run,
# then, when clang is there, each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset debug-asan
cmake --build --preset debug-asan -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset debug-asan -j "$(nproc)"

# Benchmarks are built with the tests; here they only show that they run.
for b in $(find build/debug-asan/bench -type f -executable -name 'bench_*' | sort); do
  echo "smoke run: $b"
  "$b" --benchmark_min_time=0.01 >/dev/null
done
# The seed corpora already ran with the tests; here libFuzzer looks beyond them.
if command -v clang++ >/dev/null 2>&1; then
  bash tools/fuzz.sh "${KINESIS_FUZZ_SECONDS:-30}"
else
  echo "clang++ not found: the fuzz targets are not run"
fi
echo "all tests passed"
