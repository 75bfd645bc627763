#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kelvo-cli's bash completion, run as bash runs it: COMP_WORDS and COMP_CWORD set, the
# function called, COMPREPLY read. Besides a few cases, every option of every command's usage
# (kelvo-cli COMMAND --help) must be offered after "--", so the completion follows new options.
# Arguments: the kelvo-cli program and the completion file.
set -uo pipefail
export LC_ALL=C
cli=$(realpath "$1")
# shellcheck source=/dev/null
source "$2"
failures=0

# complete WORD...: the candidates for the last word, one a line, sorted.
complete_words() {
    COMP_WORDS=(kelvo-cli "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _kelvo_cli
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

expect() { # expect "CANDIDATES" WORD...
    local wanted=$1
    shift
    local got
    got=$(complete_words "$@" | tr '\n' ' ')
    if [ "$got" != "$wanted" ]; then
        echo "kelvo-cli $*: expected [$wanted], got [$got]" >&2
        failures=$((failures + 1))
    fi
}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/archives" "$folder/old files"
touch "$folder/1234.kvd" "$folder/notes.txt" "$folder/5 15.kvd"
cd "$folder" || exit 1

expect "card chart check collect current " c
expect "COM1 COM2 COM3 COM4 " dump --port ""
expect "COM2 " read --port COM2
# Folders too, to walk into; bash adds their slash itself when it completes for a user.
expect "1234.kvd 5 15.kvd archives old files " show ""
expect "5 15.kvd " report 5
expect "archives old files " tree --data-dir ""
expect "2 3 4 5 6 7 " card read ""
expect "2 3 4 5 6 7 " card clear ""
expect "" card scan ""
expect "clear clear-all " card cl
expect "--header --help " show --
expect "--yes " card clear-all --y

# Every option of every command's usage.
commands=$("$cli" --help | sed -n 's/^  kelvo-cli \([a-z][a-z-]*\).*/\1/p' | sort -u)
[ -n "$commands" ] || { echo "no command found in the usage" >&2; exit 1; }
for command in $commands; do
    usage=$("$cli" "$command" --help)
    actions=$(printf '%s\n' "$usage" | sed -n "s/^  kelvo-cli $command \\([a-z][a-z-]*\\).*/\\1/p")
    offered=""
    if [ -n "$actions" ]; then
        for action in $actions; do
            offered+=" $(complete_words "$command" "$action" -- | tr '\n' ' ')"
        done
    else
        offered=$(complete_words "$command" -- | tr '\n' ' ')
    fi
    for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$usage" | sort -u); do
        if [[ " $offered " != *" $option "* ]]; then
            echo "kelvo-cli $command: $option is not completed" >&2
            failures=$((failures + 1))
        fi
    done
done
exit $((failures > 0))
