#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every command and option that kelvo-cli's usage names (kelvo-cli --help and each
# kelvo-cli COMMAND --help) appears in its manual page: a new option needs a line there too.
# Arguments: the kelvo-cli program and the page's source.
set -euo pipefail
cli=$1
page=$2
# The page as text, with its escaped hyphens plain.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")
usage=$("$cli" --help)
commands=$(printf '%s\n' "$usage" | sed -n 's/^  kelvo-cli \([a-z][a-z-]*\).*/\1/p' | sort -u)
[ -n "$commands" ] || { echo "no command found in the usage" >&2; exit 1; }
missing=0
check() {
    if ! grep -qE -- "(^|[^a-z-])$1([^a-z-]|\$)" <<<"$text"; then
        echo "kelvo-cli.1 lacks $2 $1" >&2
        missing=1
    fi
}
all_usage=$usage
for command in $commands; do
    check "$command" command
    all_usage+=$'\n'$("$cli" "$command" --help)
done
for option in $(grep -oE -- '--[a-z][a-z-]*|(^|[ [|])-[a-z]\b' <<<"$all_usage" | tr -d ' [|' | sort -u); do
    check "$option" option
done
# The card's actions are words of their own in the usage.
for action in $(printf '%s\n' "$all_usage" | sed -n 's/^  kelvo-cli card \([a-z][a-z-]*\).*/\1/p' | sort -u); do
    check "card $action" action
done
exit $missing
