#!/usr/bin/env bash
# The sanitizer checks: a clang build with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets in
# build-asan/, the whole test suite run in it, then each fuzz target for a fixed time over its seed corpus.
# FUZZ_SECONDS sets that time (default 60); new inputs the fuzzers find go to a scratch folder, not the repo.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
seconds="${FUZZ_SECONDS:-60}"
fuzzers=(state preset parameter_text)

CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTRELON_SANITIZER=address -DKESTRELON_FUZZ=ON -DKESTRELON_BUILD_BENCHMARKS=OFF

# Only what the tests and the fuzzers need: no gallery.
cmake --build build-asan --parallel "$jobs" --target \
    kestrelon_tests kestrelon_realtime_tests kestrelon_host_tests "${fuzzers[@]/#/kestrelon_fuzz_}"

source scripts/sanitizer-options.sh
ctest --test-dir build-asan --output-on-failure --parallel "$jobs"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

for fuzzer in "${fuzzers[@]}"; do
    mkdir -p "$scratch/$fuzzer"
    echo "Fuzzing $fuzzer for $seconds s"
    "build-asan/fuzz/kestrelon_fuzz_$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$scratch/" -print_final_stats=1 "$scratch/$fuzzer" "fuzz/corpus/$fuzzer" \
        || { echo "Fuzz target $fuzzer failed; its input:"; ls -l "$scratch"; exit 1; }
done
