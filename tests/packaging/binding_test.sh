#!/usr/bin/env bash
# Each program given is linked with -z now and -z relro: every symbol bound at start (no lazy
# binding trampoline to spill registers onto the stack) and the relocations read-only after.
set -euo pipefail
command -v readelf >/dev/null || { echo "readelf is missing"; exit 77; }
for program in "$@"; do
    readelf -d "$program" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' ||
        { echo "$program binds lazily"; exit 1; }
    readelf -lW "$program" | grep -q GNU_RELRO || { echo "$program has no read-only relocations"; exit 1; }
done
echo "bound at start, relocations read-only: $*"
