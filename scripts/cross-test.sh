#!/usr/bin/env bash
# Cross-compiles the Qt-free build (libraries, nyxpad-cli, tests) for other architectures with
# Debian's cross compilers, runs the tests under qemu-user (the command-line tests start the
# target's nyxpad-cli through qemu too), and exchanges containers with the x86-64 build both ways.
#   cross-test.sh ARCH...     ARCH: arm64, s390x, armhf, i386
# The cipher and hash suites run once, on the target's instruction path where it has one (arm64:
# the ARMv8 Cryptography Extensions, which qemu emulates), elsewhere on the portable code; their
# --portable repeat is left out: the portable code is checked natively on x86-64, and on a
# big-endian machine with unsigned char by s390x. The kill tests (FaultTest, InterruptedRuns) stay
# native: under emulation their timing says nothing, and so does the wrong-password statistics
# test, whose counting is the same on every machine (the plausibility check's own tests do run).
# NYX_NATIVE_CLI names an x86-64 nyxpad-cli already built (CI passes its Release build's);
# without it one is built in build-cross/native.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || { echo "usage: $0 ARCH..." >&2; exit 2; }
jobs=$(nproc)
declare -A triplet=([arm64]=aarch64-linux-gnu [s390x]=s390x-linux-gnu [armhf]=arm-linux-gnueabihf
    [i386]=i686-linux-gnu)
declare -A qemu=([arm64]=qemu-aarch64 [s390x]=qemu-s390x [armhf]=qemu-arm [i386]=qemu-i386)

packages=(qemu-user)
for arch in "$@"; do
    [ -n "${triplet[$arch]:-}" ] || { echo "unknown architecture: $arch" >&2; exit 2; }
    packages+=("g++-${triplet[$arch]}")
done
bash scripts/apt-install-missing.sh "${packages[@]}"

# The x86-64 nyxpad-cli the containers are exchanged with.
mkdir -p build-cross
native_cli=${NYX_NATIVE_CLI:-}
if [ -z "$native_cli" ]; then
    native=build-cross/native
    cmake -S . -B "$native" -DNYX_BUILD_GUI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$native.log" 2>&1
    cmake --build "$native" -j"$jobs" --target nyxpad-cli >>"$native.log" 2>&1 ||
        { tail -30 "$native.log"; exit 1; }
    native_cli=$native/src/nyxpad-cli
fi
[ -x "$native_cli" ] || { echo "not a program: $native_cli" >&2; exit 1; }

for arch in "$@"; do
    start=$(date +%s)
    echo "=== $arch"
    bash scripts/cross-sysroot.sh "$arch" >/dev/null
    dir=build-cross/$arch
    cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$arch.cmake" -DNYX_BUILD_GUI=OFF \
        -DNYX_BUILD_TESTS=ON -DNYX_WERROR="${NYX_WERROR:-OFF}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        >"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
    cmake --build "$dir" -j"$jobs" >>"$dir.log" 2>&1 || { grep -E 'error|warning' "$dir.log" | head -50; exit 1; }
    emulator="${qemu[$arch]} -L /usr/${triplet[$arch]}"
    echo "cipher and hash suites run on: $($emulator "$dir/tests/cipher_tests" --gtest_filter=none |
        sed -n 1p)"
    exclude='FaultTest|InterruptedRuns|TextPlausibility.WrongPasswordsAreSeenThrough|\.portable$'
    ctest --test-dir "$dir" -j"$jobs" -E "$exclude" >"$dir.test.log" 2>&1 ||
        { grep -E 'Failed|\*\*\*' "$dir.test.log" | head -40; exit 1; }
    grep -E "tests passed" "$dir.test.log"
    bash scripts/cross-exchange.sh x86-64 "$native_cli" "$arch" "$emulator $dir/src/nyxpad-cli"
    echo "$arch: $(($(date +%s) - start)) s"
done
