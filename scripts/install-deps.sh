#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks.
#   install-deps.sh          what building and running Nyxpad L needs
#   install-deps.sh --test   and what the tests and benchmarks add
#   install-deps.sh --ci     and the second compiler, Qt 6, the Debian package's build and checks
#                            and the generators' inputs, as CI runs them
set -euo pipefail
# file: cpack -G DEB looks at the programs with it to find their library dependencies.
# libmagic-dev: the type check of decrypted files (libmagic1 and its database at run time).
# qttools5-dev(-tools): LinguistTools builds the window's catalogues; qttranslations5-l10n:
# Qt's own texts in the user's language.
packages=(build-essential cmake qtbase5-dev libzxcvbn-dev file libmagic-dev qttools5-dev
          qttools5-dev-tools qttranslations5-l10n)
case "${1:-}" in
    "") ;;
    --test | --ci)
        packages+=(libgtest-dev libbenchmark-dev libssl-dev python3 openssl
                   xvfb xdotool xclip openbox imagemagick python3-xlib xfsprogs bash-completion
                   x11-utils valgrind dbus-daemon dbus-bin
                   python3-pyatspi at-spi2-core)
        # The programs bench/side_by_side.py measures beside ours.
        packages+=(age ccrypt)
        if [ "$1" = --ci ]; then
            # qt6-base-dev brings Qt 6's Test module and platform plugins for the Qt 6 build.
            packages+=(clang libclang-rt-14-dev clang-format groff man-db appstream desktop-file-utils
                       dpkg-dev lintian qt6-base-dev qt6-tools-dev qt6-l10n-tools
                       qt6-translations-l10n)
            # debhelper builds the Debian package (scripts/package.sh); unicode-data, diceware,
            # python3-zxcvbn and scowl are the generators' inputs (scripts/regenerate.py --check).
            packages+=(debhelper unicode-data diceware python3-zxcvbn scowl)
            # The cross builds tested under qemu-user (scripts/cross-test.sh); each compiler
            # brings its target's C library (libc6-dev-ARCH-cross).
            packages+=(qemu-user g++-aarch64-linux-gnu g++-s390x-linux-gnu g++-arm-linux-gnueabihf
                       g++-i686-linux-gnu g++-riscv64-linux-gnu g++-powerpc64le-linux-gnu)
        fi
        ;;
    *)
        echo "usage: $0 [--test | --ci]" >&2
        exit 2
        ;;
esac
bash "$(dirname "$0")/apt-install-missing.sh" "${packages[@]}"
