#!/usr/bin/env bash
# Unpacks the target's libraries that the build links against (zxcvbn, libmagic, OpenSSL's
# libcrypto and GoogleTest, from Debian's packages for ARCH) into build-cross/sysroot-ARCH. The packages are
# only downloaded and unpacked, never installed, so the machine's own packages stay as they are.
#   cross-sysroot.sh ARCH    ARCH: arm64, armhf, s390x, i386, riscv64 or ppc64el
set -euo pipefail
cd "$(dirname "$0")/.."
arch=$1
sysroot=build-cross/sysroot-$arch
[ -f "$sysroot/.complete" ] && exit 0
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
added=0
if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    $sudo_cmd dpkg --add-architecture "$arch"
    $sudo_cmd apt-get update
    added=1
fi
# Debian 12 has no riscv64 packages (Debian 13 is the first release to build it): say so, and
# leave the machine's architectures as they were.
if ! apt-cache show "libssl-dev:$arch" >/dev/null 2>&1; then
    echo "this Debian release has no $arch packages of the libraries the build links" >&2
    if [ "$added" = 1 ]; then
        $sudo_cmd dpkg --remove-architecture "$arch"
        $sudo_cmd apt-get update >/dev/null
    fi
    exit 1
fi
rm -rf "$sysroot" "$sysroot.debs"
mkdir -p "$sysroot" "$sysroot.debs"
(cd "$sysroot.debs" && apt-get -o APT::Sandbox::User=root download "libssl-dev:$arch" "libssl3:$arch" "libgtest-dev:$arch" \
    "libzxcvbn-dev:$arch" "libzxcvbn0:$arch" \
    "libmagic-dev:$arch" "libmagic1:$arch" "libbz2-1.0:$arch" "liblzma5:$arch" "zlib1g:$arch")
for deb in "$sysroot.debs"/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
rm -rf "$sysroot.debs"
touch "$sysroot/.complete"
