#!/bin/sh
# Builds pxm twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test of both builds, the printer tests against a private CUPS
# server that lives only for this run.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd -P)
cd "$top"
scripts/install-deps.sh

# The separator tests need a German locale; a new machine has only C and C.UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPXM_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPXM_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPXM_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs"

cupsdir=$(mktemp -d /tmp/pxm-cups.XXXXXX)
trap 'scripts/cups-test-server.sh stop "$cupsdir" >/dev/null 2>&1 || true; rm -rf "$cupsdir"' EXIT INT TERM
eval "$(scripts/cups-test-server.sh start "$cupsdir")"

echo "== fuzz targets, a short run each"
(cd build-fuzz && ctest --output-on-failure -j"$jobs")
echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
(cd build-asan && ctest --output-on-failure -j"$jobs")
echo "== tests"
(cd build && ctest --output-on-failure -j"$jobs")
