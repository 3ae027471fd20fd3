#!/usr/bin/env bash
# Moves containers between two builds of nyxpad-cli, both ways: files encrypted by one (with
# visible and with hidden names) and an editor note saved by one are decrypted and opened by the
# other, and must come back byte for byte.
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

exchange "$2" "$4" "$1-to-$3"
exchange "$4" "$2" "$3-to-$1"
