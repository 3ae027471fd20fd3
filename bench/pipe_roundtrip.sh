#!/usr/bin/env bash
# A pipe round trip of SIZE (default 1G) zero bytes through nyxpad-cli encrypt | decrypt, and
# the same through openssl enc -aes-256-cbc -pbkdf2, each timed with /usr/bin/time -v (wall
# seconds and the largest resident set of any process in the pipe).
#   pipe_roundtrip.sh [BUILD_DIR] [SIZE]
set -euo pipefail
build=${1:-build}
size=${2:-1G}
cli=$(realpath "$build/src/nyxpad-cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'benchmark password\n' >"$work/pw"
ours="head -c $size /dev/zero | $cli encrypt --password-file $work/pw -o - - |
      $cli decrypt --password-file $work/pw -o - - | cmp - <(head -c $size /dev/zero)"
theirs="head -c $size /dev/zero | openssl enc -aes-256-cbc -pbkdf2 -pass file:$work/pw |
        openssl enc -d -aes-256-cbc -pbkdf2 -pass file:$work/pw | cmp - <(head -c $size /dev/zero)"
for name in nyxpad-cli openssl; do
    command=$ours
    [ "$name" = openssl ] && command=$theirs
    /usr/bin/time -f "$name: %e s wall, %M KiB peak resident (largest process)" \
        bash -c "$command" 2>&1 | tail -1
done
