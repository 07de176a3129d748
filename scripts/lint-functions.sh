#!/bin/sh
# Fails when a function of the program is longer than 60 lines or of a
# cognitive complexity over 25 (clang-tidy's readability-function-size and
# readability-function-cognitive-complexity), naming each one; skips, with
# its reason, where clang-tidy is not installed.
#   lint-functions.sh BUILD-DIR     (a build folder with compile_commands.json)
# Only the program's own translation units are read (core/, toolkit/,
# terminal/, printing/, forms/, app/), with their headers, on every core.
set -eu
build=${1:?usage: lint-functions.sh BUILD-DIR}
top=$(cd "$(dirname "$0")/.." && pwd -P)
command -v clang-tidy >/dev/null 2>&1 || { echo "SKIP: clang-tidy is not installed (Debian: clang-tidy)"; exit 77; }
[ -f "$build/compile_commands.json" ] || { echo "lint-functions: no $build/compile_commands.json" >&2; exit 1; }

# Waived for now, as FILE:FUNCTION: none. A function waived here that
# keeps within the limits is told, so that its waiver is taken away.
waived=""

layers='core|toolkit|terminal|printing|forms|app'
units=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" | grep -E "^$top/($layers)/" | sort -u) ||
    { echo "lint-functions: no source of the program in $build/compile_commands.json" >&2; exit 1; }
# The program's headers are reached through the build's include roots
# (include/<library>/<folder> -> the folder) too.
headers='/(core/[a-z]+|toolkit|terminal|printing|forms|app)/[^/]+\.h$'
config='{Checks: "-*,readability-function-size,readability-function-cognitive-complexity",
         CheckOptions: [{key: readability-function-size.LineThreshold, value: 60},
                        {key: readability-function-cognitive-complexity.Threshold, value: 25}]}'

out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
printf '%s\n' "$units" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --config="$config" \
    --header-filter="$headers" >"$out" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat "$out"
    echo "lint-functions: clang-tidy failed" >&2
    exit 1
fi

# Each finding once (a header's is told by every unit that includes it),
# with the length that broke the limit.
findings=$(grep -E ': warning: |: note: [0-9]+ lines including' "$out" | sed "s|^$top/||" | sort -u) || true
for entry in $waived; do
    file=${entry%%:*} name=${entry#*:}
    places=$(printf '%s\n' "$findings" | sed -n "s|^\($file:[0-9]*:[0-9]*\): warning: function '$name' .*|\1|p")
    [ -n "$places" ] || echo "lint-functions: $name ($file) keeps within the limits now: take it off the list waived in $0"
    for place in $places; do
        findings=$(printf '%s\n' "$findings" | grep -vF "$place: ") || true
    done
done
if [ -n "$findings" ]; then
    printf '%s\n' "$findings"
    echo "lint-functions: split these functions by what they do (at most 60 lines, cognitive complexity at most 25)" >&2
    exit 1
fi
echo "lint-functions: every function of $(printf '%s\n' "$units" | wc -l) files within 60 lines and a complexity of 25"
