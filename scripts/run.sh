#!/bin/sh
# Builds pxm and starts it in run/, a working directory kept out of version
# control where its data files live beside the shipped manual. Needs only
# the packages the program itself needs: no test or benchmark libraries.
#
#   scripts/run.sh                   build in build-run/, then run pxm
#   scripts/run.sh --build-only DIR  only build, in DIR
set -eu
top=$(cd "$(dirname "$0")/.." && pwd -P)
build=$top/build-run
if [ "${1:-}" = --build-only ]; then
    [ $# -eq 2 ] || { echo "usage: $0 [--build-only DIR]" >&2; exit 2; }
    build=$2
fi
"$top/scripts/install-deps.sh" run
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DPXM_BENCH=OFF >/dev/null
cmake --build "$build" --target pxm -j"$(nproc)" >/dev/null
[ "${1:-}" = --build-only ] && exit 0
mkdir -p "$top/run"
cp -u "$top/instruct.doc" "$top/run/instruct.doc"
cd "$top/run"
exec "$build/pxm"
