#!/bin/sh
# Installs the Debian packages the build, the program and the tests need,
# skipping what is already there. `install-deps.sh run` for the program only.
set -eu

packages="cmake g++ make libncurses-dev libcups2-dev nettle-dev"
missing=""
if [ "${1:-}" != run ]; then
    packages="$packages libgtest-dev libbenchmark-dev cups-daemon cups-client cups-filters poppler-utils tmux locales clang dialog whiptail valgrind"
    packages="$packages dpkg-dev groff-base man-db"  # the package and man page checks
    command -v python3 >/dev/null 2>&1 || missing=" python3"
fi
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing:$missing"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
