#!/usr/bin/env bash
# The sanitizer checks: a clang build with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets in
# build-asan/, the test suite run in it, then each fuzz target for a fixed time over its seed corpus.
# FUZZ_SECONDS sets that time (default 60); new inputs the fuzzers find go to a scratch folder, not the repo.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
seconds="${FUZZ_SECONDS:-60}"
fuzzers=(state preset parameter_text)

# Light optimisation and line tables only: the framework compiles a good deal faster, and reports still name
# files and lines.
sanitizer_build=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG"
                 -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DKESTRELON_BUILD_BENCHMARKS=OFF)

CC=clang CXX=clang++ cmake -S . -B build-asan "${sanitizer_build[@]}" \
    -DKESTRELON_SANITIZER=address -DKESTRELON_FUZZ=ON

# Everything the tests run (the gallery among them) and the fuzzers; the benchmarks are off.
cmake --build build-asan --parallel "$jobs"

source scripts/sanitizer-options.sh
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Runs a test program in as many shards as there are cores, side by side. One process per test, as ctest runs
# them, would pay the sanitizer's and the framework's start-up for each of some 500 tests: over half the time.
run_sharded() {
    local program="$1" filter="$2" name pids=() failed=0
    name="$(basename "$program")"

    for ((shard = 0; shard < jobs; ++shard)); do
        GTEST_TOTAL_SHARDS="$jobs" GTEST_SHARD_INDEX="$shard" timeout 2700 "$program" --gtest_filter="$filter" \
            > "$scratch/$name-$shard.log" 2>&1 &
        pids+=("$!")
    done

    for ((shard = 0; shard < jobs; ++shard)); do
        if wait "${pids[$shard]}"; then
            grep -h '^\[==========\]' "$scratch/$name-$shard.log" | tail -n 1 || true
        else
            echo "$name, shard $shard of $jobs, failed:"
            cat "$scratch/$name-$shard.log"
            failed=1
        fi
    done

    return "$failed"
}

# The frame-by-frame pixel sweep and the thread stress test are left to the normal build: each takes minutes
# under the sanitizer (the other pixel tests still run the same drawing here, and the stress test is the thread
# sanitizer's: see the README). The update checker's tests each start a local server, and some a process
# of their own: ctest runs them below, side by side, by themselves.
(cd build-asan/tests
 run_sharded ./kestrelon_tests '-DisplayPixelsTest.EveryFrameInEveryStateIsTheReferenceDrawingPixelForPixel:*UpdateChecker*'
 run_sharded ./kestrelon_realtime_tests '*'
 run_sharded ./kestrelon_host_tests '*')

# The update checker's tests, and the tests that are not test programs: the headless runs under an X display
# and the build identifier.
ctest --test-dir build-asan --output-on-failure --parallel "$jobs" -R '^(Headless\.|BuildId\.)|UpdateChecker'

pids=()

# The fuzzers run side by side: each for the same wall-clock time, whatever the number of cores.
for fuzzer in "${fuzzers[@]}"; do
    mkdir -p "$scratch/$fuzzer"
    echo "Fuzzing $fuzzer for $seconds s"
    "build-asan/fuzz/kestrelon_fuzz_$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$scratch/$fuzzer-" -print_final_stats=1 "$scratch/$fuzzer" "fuzz/corpus/$fuzzer" \
        > "$scratch/$fuzzer.log" 2>&1 &
    pids+=("$!")
done

failed=0
for i in "${!fuzzers[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "Fuzz target ${fuzzers[$i]} failed:"
        failed=1
    fi
    tail -n 40 "$scratch/${fuzzers[$i]}.log"
done
[ "$failed" -eq 0 ]
