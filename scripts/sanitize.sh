#!/usr/bin/env bash
# Builds a second tree under AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# Qt's platform plugins keep a few objects until exit; those are not reported.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
# Debug keeps the assertions; -O1 makes the instrumented tests several times faster than -O0
# and still keeps the stack traces readable.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DNYX_SANITIZE=ON -DNYX_BUILD_TESTS=ON \
    -DNYX_WERROR="${NYX_WERROR:-OFF}"
cmake --build build-asan -j"$(nproc)"
ctest --test-dir build-asan -j"$(nproc)" --output-on-failure
