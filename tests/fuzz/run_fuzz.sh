#!/usr/bin/env bash
# Fuzzes the CSV reader, the import check and the apply with libFuzzer for
# a given time. Builds its own clang build (build-fuzz/, with the address and
# undefined-behaviour checks) and starts from the example and test files.
#
# Usage: tests/fuzz/run_fuzz.sh [SECONDS] [JOBS]   (default 600 seconds, 1 job)
#
# An input that makes the harness fail is written to build-fuzz/findings/.
# Keep every one as a regular test case: copy it to tests/data/fuzz/ (the
# test FuzzFindings runs every file there), then mend the fault.
set -euo pipefail

SECONDS_TO_RUN=${1:-600}
JOBS=${2:-1}
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$ROOT/build-fuzz"

command -v clang++ >/dev/null || { echo "clang++ not found: install clang (and libclang-rt-dev)"; exit 1; }
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DKILVARA_FUZZ=ON -DKILVARA_BUILD_BENCH=OFF
fi
cmake --build "$BUILD" --target fuzz_import

CORPUS="$BUILD/corpus"
FINDINGS="$BUILD/findings"
mkdir -p "$CORPUS" "$FINDINGS"
cp -n "$ROOT"/tests/data/exchange/*.csv "$ROOT"/examples/*.csv "$CORPUS"/ 2>/dev/null || true
if compgen -G "$ROOT/tests/data/fuzz/*" >/dev/null; then cp -n "$ROOT"/tests/data/fuzz/* "$CORPUS"/; fi

export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
PARALLEL=()
if [ "$JOBS" -gt 1 ]; then PARALLEL=(-jobs="$JOBS" -workers="$JOBS"); fi # each job logs to build-fuzz/fuzz-N.log
cd "$BUILD"
"$BUILD/tests/fuzz/fuzz_import" "$CORPUS" -artifact_prefix="$FINDINGS/" -max_total_time="$SECONDS_TO_RUN" \
    -max_len=4096 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 "${PARALLEL[@]}"
