#!/bin/sh
# Checks a man page: groff with every warning on must say nothing, and man
# must render it without a complaint.
#   lint-man.sh FILE
set -eu
[ $# -eq 1 ] || { echo "usage: $0 FILE" >&2; exit 2; }
page=$1
warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$page" 2>&1) || true
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings" >&2
    echo "lint-man: groff warns about $page" >&2
    exit 1
fi
if command -v man >/dev/null 2>&1; then
    complaints=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1 >/dev/null) || { echo "lint-man: man -l failed" >&2; exit 1; }
    if [ -n "$complaints" ]; then
        printf '%s\n' "$complaints" >&2
        echo "lint-man: man -l complains about $page" >&2
        exit 1
    fi
fi
echo "lint-man: $page is clean"
