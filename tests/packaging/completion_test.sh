#!/usr/bin/env bash
# Runs nyxpad-cli's bash completion through bash-completion's own functions, as bash would on
# a command line whose cursor is at the end, in a folder of sample files, and checks what it
# offers. Exit 77 (a skip) where bash-completion is not installed.
#   completion_test.sh COMPLETION_FILE NYXPAD_CLI
# The completion asks the program for its commands, so the built one is put first on PATH.
set -u
completion=$1
PATH="$(cd "$(dirname "$2")" && pwd):$PATH"
library=/usr/share/bash-completion/bash_completion
if [ ! -r "$library" ]; then
    echo "SKIPPED: bash-completion is not installed ($library)"
    exit 77
fi
# shellcheck source=/dev/null
source "$library"
# shellcheck source=/dev/null
source "$completion"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch notes.nyx report.pdf ./-odd.txt
mkdir sub

# The completions for a command line, sorted, on one line. Words are split as bash splits
# them for completion: at blanks, with "=" as a word of its own (a line ending in "=" has
# that "=" as its last word).
offered() {
    local line=$1 words=() parts word
    read -ra parts <<<"$line"
    for word in "${parts[@]}"; do
        while [[ $word == *=* ]]; do
            words+=("${word%%=*}" "=")
            word=${word#*=}
        done
        [[ -n $word ]] && words+=("$word")
    done
    [[ $line == *" " ]] && words+=("")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _nyxpad_cli nyxpad-cli "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}" 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}

failures=0
expect() {  # expect LINE OFFERED
    local got
    got=$(offered "$1")
    if [ "$got" != "$2" ]; then
        echo "FAILED: '$1' offers '$got', expected '$2'"
        failures=$((failures + 1))
    fi
}
# expect_options LINE WORD... / expect_no_options LINE WORD...: among the offered words or not.
expect_options() {
    local line=$1 got
    shift
    got=" $(offered "$line") "
    for word in "$@"; do
        [[ $got == *" $word "* ]] || { echo "FAILED: '$line' lacks $word"; failures=$((failures + 1)); }
    done
}
expect_no_options() {
    local line=$1 got
    shift
    got=" $(offered "$line") "
    for word in "$@"; do
        [[ $got != *" $word "* ]] || { echo "FAILED: '$line' offers $word"; failures=$((failures + 1)); }
    done
}

all_files="-odd.txt notes.nyx report.pdf sub"
expect "nyxpad-cli " "decrypt encrypt open passphrase save shred verify"
expect "nyxpad-cli en" "encrypt"
# Files after an option's value, joined by "=" or as the next word.
for option in "--output=" "--output " "-o " "--password-file=" "--password-file "; do
    expect "nyxpad-cli encrypt $option" "$all_files"
done
# Any file, not only notes, is a password file or an output, even before the command.
for option in "--password-file=" "--password-file "; do
    expect "nyxpad-cli open $option" "$all_files"
done
expect "nyxpad-cli --output=" "$all_files"
expect "nyxpad-cli --password-file=re" "report.pdf"
expect "nyxpad-cli decrypt --output=re" "report.pdf"
expect "nyxpad-cli decrypt --password-file=no" "notes.nyx"
expect "nyxpad-cli open --password-fd=" "0 3 4 5 6 7 8 9"
expect "nyxpad-cli open --password-fd " "0 3 4 5 6 7 8 9"
# The command is found behind options and their values; open and save take notes.
expect "nyxpad-cli --password-file report.pdf open " "notes.nyx sub"
expect "nyxpad-cli -q save " "notes.nyx sub"
expect "nyxpad-cli shred " "$all_files"
# After "--" a word with a dash is a file.
expect "nyxpad-cli encrypt -- -" "-odd.txt"
# Every command is offered every option it takes, and none it refuses.
common=(--help -h --version -V --quiet -q --verbose -v --)
crypt=(--output -o --keep -k --recursive -r --hide-names --password-file --password-fd)
expect_options "nyxpad-cli encrypt -" "${common[@]}" "${crypt[@]}"
expect_options "nyxpad-cli decrypt report.pdf -" "${common[@]}" "${crypt[@]}"
expect_no_options "nyxpad-cli encrypt -" --yes -y
expect_options "nyxpad-cli shred -" "${common[@]}" --yes -y --recursive -r
expect_no_options "nyxpad-cli shred -" --output --keep --hide-names --password-file --password-fd
for command in open save; do
    expect_options "nyxpad-cli $command -" "${common[@]}" --password-file --password-fd
    expect_no_options "nyxpad-cli $command -" --output --keep --recursive --hide-names --yes
done
expect_options "nyxpad-cli open -" --force
expect_options "nyxpad-cli decrypt -" --force
expect_no_options "nyxpad-cli encrypt -" --force
expect_options "nyxpad-cli verify -" "${common[@]}" --recursive -r --hide-names --password-file \
    --password-fd
expect_no_options "nyxpad-cli verify -" --output --keep --yes --force --words
expect "nyxpad-cli verify " "$all_files"
expect_no_options "nyxpad-cli save -" --force --words
expect_options "nyxpad-cli passphrase -" --words --help
expect_no_options "nyxpad-cli passphrase -" --password-file --output --quiet
expect "nyxpad-cli passphrase " ""
expect_options "nyxpad-cli -" "${common[@]}" "${crypt[@]}" --yes -y --force --words

[ "$failures" -eq 0 ] || exit 1
echo "bash completion checked"
