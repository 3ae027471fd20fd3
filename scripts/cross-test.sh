#!/usr/bin/env bash
# Cross-compiles the Qt-free build (libraries, nyxpad-cli, tests) for other architectures with
# Debian's cross compilers, runs the tests under qemu-user (the command-line tests start the
# target's nyxpad-cli through qemu too; i386 runs on the x86-64 kernel itself, as qemu-i386 hangs
# in new processes and threads), and exchanges containers with the x86-64 build both ways.
#   cross-test.sh [--suites] ARCH...     ARCH: arm64, s390x, armhf, i386, ppc64el, riscv64
# (riscv64 needs a Debian release that builds it, 13 or later: Debian 12 has no riscv64 packages
# of the libraries the build links.)
# --suites runs only the cipher, hashing and container suites (with the exchange), which is what
# CI runs for the architectures that add least beside the others.
# The cipher and hash suites run on the target's fastest path (arm64: the ARMv8 Cryptography
# Extensions, which qemu emulates; armhf: NEON's vector-permute AES), and again on the
# vector-permute AES where the target has it; their --portable repeat is left out: the portable code is checked natively on x86-64, and on a
# big-endian machine with unsigned char by s390x. The kill tests (FaultTest, InterruptedRuns) stay
# native: under emulation their timing says nothing, and so does the wrong-password statistics
# test, whose counting is the same on every machine (the plausibility check's own tests do run).
# NYX_NATIVE_CLI names an x86-64 nyxpad-cli already built (CI passes its Release build's);
# without it one is built in build-cross/native.
set -euo pipefail
cd "$(dirname "$0")/.."
suites_only=0
if [ "${1:-}" = --suites ]; then
    suites_only=1
    shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--suites] ARCH..." >&2; exit 2; }
jobs=${NYX_JOBS:-$(nproc)}
declare -A triplet=([arm64]=aarch64-linux-gnu [s390x]=s390x-linux-gnu [armhf]=arm-linux-gnueabihf
    [i386]=i686-linux-gnu [riscv64]=riscv64-linux-gnu [ppc64el]=powerpc64le-linux-gnu)
declare -A qemu=([arm64]=qemu-aarch64 [s390x]=qemu-s390x [armhf]=qemu-arm
    [riscv64]=qemu-riscv64 [ppc64el]=qemu-ppc64le)
# i386 runs on the x86-64 kernel itself (see cmake/toolchains/i386.cmake: qemu-i386 hangs).
declare -A runner=([i386]="/usr/i686-linux-gnu/lib/ld-linux.so.2 --library-path /usr/i686-linux-gnu/lib")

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
    targets=()
    if [ "$suites_only" = 1 ]; then
        targets=(--target cipher_tests hashing_tests core_tests nyxpad-cli)
    fi
    cmake --build "$dir" -j"$jobs" "${targets[@]}" >>"$dir.log" 2>&1 ||
        { grep -E 'error|warning' "$dir.log" | head -50; exit 1; }
    # The sysroot's libraries (and what they link: libmagic's zlib, bzip2 and xz) at run time.
    multiarch=${triplet[$arch]}
    [ "$arch" = i386 ] && multiarch=i386-linux-gnu
    sysroot=$PWD/build-cross/sysroot-$arch
    libs=$sysroot/lib/$multiarch:$sysroot/usr/lib/$multiarch
    if [ -n "${runner[$arch]:-}" ]; then
        emulator="${runner[$arch]}:$libs"
    else
        emulator="${qemu[$arch]} -L /usr/${triplet[$arch]} -E LD_LIBRARY_PATH=$libs"
    fi
    echo "cipher and hash suites run on: $($emulator "$dir/tests/cipher_tests" --gtest_filter=none |
        sed -n 1p)"
    exclude='FaultTest|InterruptedRuns|TextPlausibility.WrongPasswordsAreSeenThrough|\.portable$'
    labels=()
    if [ "$suites_only" = 1 ]; then
        labels=(-L '^(cipher_tests|hashing_tests|core_tests)$') # core_tests: the container suite
    fi
    ctest --test-dir "$dir" -j"$jobs" -E "$exclude" "${labels[@]}" >"$dir.test.log" 2>&1 ||
        { grep -E 'Failed|\*\*\*' "$dir.test.log" | head -40; exit 1; }
    grep -E "tests passed" "$dir.test.log"
    # 32-bit i386 also exchanges a file of over 2 GiB.
    large=0
    [ "$arch" = i386 ] && large=1
    NYX_EXCHANGE_LARGE=$large bash scripts/cross-exchange.sh x86-64 "$native_cli" "$arch" \
        "$emulator $dir/src/nyxpad-cli"
    echo "$arch: $(($(date +%s) - start)) s"
done
