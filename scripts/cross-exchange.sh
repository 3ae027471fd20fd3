#!/usr/bin/env bash
# Moves containers between two builds of nyxpad-cli, both ways: files encrypted by one (with
# visible and with hidden names) and an editor note saved by one are decrypted and opened by the
# other, and must come back byte for byte. With NYX_EXCHANGE_LARGE=1 (for 32-bit targets) a file
# of over 2 GiB goes both ways too: sparse, with random stretches at its start, across the 2 GiB
# mark and at its end, where 32-bit offsets would go wrong.
#   cross-exchange.sh NAME_A "COMMAND_A" NAME_B "COMMAND_B"
#   e.g. cross-exchange.sh x86-64 build/src/nyxpad-cli \
#            arm64 "qemu-aarch64 -L /usr/aarch64-linux-gnu build-cross/arm64/src/nyxpad-cli"
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data # the trash of decrypted containers
printf 'correct horse battery\n' >"$work/pw"

# $1 writer command, $2 reader command, $3 label
exchange() {
    local writer=$1 reader=$2 label=$3 dir=$work/$3
    mkdir -p "$dir/in" "$dir/out"
    head -c 3000017 /dev/urandom >"$dir/in/random.bin"
    printf 'plain text\nwith lines\n' >"$dir/in/notes.txt"
    head -c 100 /dev/urandom >"$dir/in/Makefile"
    for hide in "" --hide-names; do
        rm -rf "$dir/work" && cp -r "$dir/in" "$dir/work"
        $writer encrypt -q $hide --password-file "$work/pw" "$dir/work/random.bin" \
            "$dir/work/notes.txt" "$dir/work/Makefile"
        rm -rf "$dir/out" && mkdir "$dir/out" && mv "$dir/work"/* "$dir/out/"
        if [ -n "$hide" ] && ls "$dir/out" | grep -qv '^{.*}$'; then
            echo "$label: names were not hidden: $(ls "$dir/out")"
            return 1
        fi
        $reader decrypt -q $hide --password-file "$work/pw" "$dir/out"/*
        for f in random.bin notes.txt Makefile; do
            cmp "$dir/in/$f" "$dir/out/$f" || { echo "$label ${hide:-visible names}: $f differs"; return 1; }
        done
    done
    printf 'Grüße, a note\nacross machines\n' | $writer save -q --password-file "$work/pw" "$dir/note.nyx"
    [ "$($reader open --password-file "$work/pw" "$dir/note.nyx")" = "$(printf 'Grüße, a note\nacross machines')" ] ||
        { echo "$label: the note did not open the same"; return 1; }
    echo "$label: files (visible and hidden names) and a note: identical"
}

# $1 writer command, $2 reader command, $3 label
exchange_large() {
    local writer=$1 reader=$2 label=$3 dir=$work/$3-large
    local size=$((2 * 1024 * 1024 * 1024 + 3 * 1024 * 1024 + 17)) mib=$((1024 * 1024))
    mkdir -p "$dir/work"
    truncate -s "$size" "$dir/original.bin"
    for offset in 0 $((2 * 1024 * mib - mib)) $((size - 2 * mib)); do
        head -c $((2 * mib)) /dev/urandom |
            dd of="$dir/original.bin" bs=1M seek="$offset" oflag=seek_bytes conv=notrunc status=none
    done
    cp --sparse=always "$dir/original.bin" "$dir/work/large.bin"
    $writer encrypt -q --password-file "$work/pw" "$dir/work/large.bin"
    $reader decrypt -q --password-file "$work/pw" "$dir/work"/*
    cmp "$dir/original.bin" "$dir/work/large.bin" || { echo "$label: the 2 GiB+ file differs"; return 1; }
    echo "$label: a file of $size bytes: identical"
    rm -rf "$dir" "$XDG_DATA_HOME"
}

exchange "$2" "$4" "$1-to-$3"
exchange "$4" "$2" "$3-to-$1"
if [ "${NYX_EXCHANGE_LARGE:-0}" = 1 ]; then
    exchange_large "$2" "$4" "$1-to-$3"
    exchange_large "$4" "$2" "$3-to-$1"
fi
