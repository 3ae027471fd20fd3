#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan in build-fuzz/ and runs
# each for SECONDS (default 60), starting from a copy of its checked-in corpus.
#   fuzz.sh [SECONDS] [TARGET ...]   targets: hidden_name editor_container password_source
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(hidden_name editor_container password_source)
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNYX_FUZZ=ON \
    -DNYX_BUILD_TESTS=ON -DNYX_BUILD_GUI=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
for target in "${targets[@]}"; do
    work=$(mktemp -d)
    cp -r "fuzz/corpus/$target/." "$work/"
    echo "== $target for $seconds s"
    # Leaks are the sanitizer run's business; LeakSanitizer cannot stop the world in every sandbox.
    TMPDIR="$work" "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 \
        -detect_leaks=0 \
        "$work" 2>&1 | tail -3
    rm -rf "$work"
done
