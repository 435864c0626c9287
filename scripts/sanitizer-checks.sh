#!/usr/bin/env bash
# The sanitizer checks: a clang build with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets in
# build-asan/, the whole test suite run in it, then each fuzz target for a fixed time over its seed corpus; last,
# the thread stress test built with ThreadSanitizer in build-tsan/.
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

# The threads meet on purpose in one program; a race there makes it exit non-zero.
CC=clang CXX=clang++ cmake -S . -B build-tsan "${sanitizer_build[@]}" -DKESTRELON_SANITIZER=thread
cmake --build build-tsan --parallel "$jobs" --target kestrelon_stress_tests
TSAN_OPTIONS="halt_on_error=1" build-tsan/tests/kestrelon_stress_tests
