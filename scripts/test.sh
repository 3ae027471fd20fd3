#!/usr/bin/env bash
# Builds the program, its tests and benchmarks in build/ and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNYX_BUILD_TESTS=ON -DNYX_BUILD_BENCH=ON \
    -DNYX_WERROR="${NYX_WERROR:-OFF}"
cmake --build build -j"$(nproc)"
ctest --test-dir build -j"$(nproc)" --output-on-failure
