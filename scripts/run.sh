#!/bin/sh
# Builds pxm and starts it in run/, a working directory kept out of version
# control where its data files live beside the shipped manual.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd -P)
"$top/scripts/install-deps.sh" run
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target pxm -j"$(nproc)" >/dev/null
mkdir -p "$top/run"
cp -u "$top/instruct.doc" "$top/run/instruct.doc"
cd "$top/run"
exec "$top/build/pxm"
