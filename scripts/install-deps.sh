#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, test and run Nyxpad L.
set -euo pipefail
packages=(build-essential cmake qtbase5-dev
          # tests and benchmarks
          googletest libgtest-dev libgmock-dev libbenchmark-dev libssl-dev python3 openssl
          xvfb xdotool x11-utils imagemagick python3-xlib)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
