#!/usr/bin/env bash
# Builds a second tree with clang under AddressSanitizer and UndefinedBehaviorSanitizer, with the
# header check, and runs every test: the one build that checks both clang's warnings and the
# sanitizers. Without clang, or with CXX=g++, GCC builds it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every leak is reported; only the window's runs leave out what system libraries keep until exit
# (tests/lsan-window.supp, set up by those tests themselves).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
# Debug keeps the assertions; -O1 makes the instrumented tests several times faster than -O0
# and still keeps the stack traces readable.
if [ -z "${CXX:-}" ]; then
    CXX=g++
    command -v clang++ >/dev/null && CXX=clang++
fi
CXX=$CXX cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DNYX_SANITIZE=ON -DNYX_BUILD_TESTS=ON -DNYX_CHECK_HEADERS=ON \
    -DNYX_WERROR="${NYX_WERROR:-OFF}"
cmake --build build-asan -j"$(nproc)"
# The power-loss images run in the ordinary test run; here they would only add minutes.
ctest --test-dir build-asan -j"$(nproc)" --output-on-failure -LE crash_images
