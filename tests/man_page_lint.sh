#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each manual page renders as man -l renders it (UTF-8 through preconv) without a single
# warning of groff's. Arguments: the pages' sources.
set -euo pipefail
status=0
for page in "$@"; do
    warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1) || status=1
    if [ -n "$warnings" ]; then
        printf '%s\n' "$warnings" >&2
        status=1
    fi
done
exit $status
