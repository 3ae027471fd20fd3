#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks.
#   install-deps.sh          what building and running Nyxpad L needs
#   install-deps.sh --test   and what the tests and benchmarks add
#   install-deps.sh --ci     and the second compiler, Qt 6 and the packaging checks that CI runs
set -euo pipefail
# file: cpack -G DEB looks at the programs with it to find their library dependencies.
packages=(build-essential cmake qtbase5-dev libzxcvbn-dev file)
case "${1:-}" in
    "") ;;
    --test | --ci)
        packages+=(libgtest-dev libbenchmark-dev libssl-dev python3 openssl
                   xvfb xdotool xclip openbox imagemagick python3-xlib xfsprogs bash-completion
                   x11-utils valgrind dbus-daemon dbus-bin)
        # The programs bench/side_by_side.py measures beside ours.
        packages+=(age ccrypt)
        if [ "$1" = --ci ]; then
            # qt6-base-dev brings Qt 6's Test module and platform plugins for the Qt 6 build.
            packages+=(clang libclang-rt-14-dev clang-format groff man-db appstream desktop-file-utils
                       dpkg-dev lintian qt6-base-dev)
        fi
        ;;
    *)
        echo "usage: $0 [--test | --ci]" >&2
        exit 2
        ;;
esac
bash "$(dirname "$0")/apt-install-missing.sh" "${packages[@]}"
