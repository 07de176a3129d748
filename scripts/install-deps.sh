#!/bin/sh
# Installs the Debian packages the build, the program and the tests need,
# skipping what is already there. `install-deps.sh run` for the program only.
# apt's own chatter is kept in a log that is shown only when it fails.
set -eu

packages="cmake g++ make libncurses-dev libcups2-dev nettle-dev"
missing=""
if [ "${1:-}" != run ]; then
    packages="$packages libgtest-dev libbenchmark-dev cups-daemon cups-client cups-filters poppler-utils tmux locales"
    packages="$packages clang libclang-rt-14-dev llvm"  # the sanitizer and fuzz builds, their reports' symbolizer
    packages="$packages dialog whiptail valgrind mount" # the benchmark's peers and counts, the bare build's hiding
    packages="$packages strace faketime"               # faults injected into a close, a pinned clock
    packages="$packages dpkg-dev file lintian groff-base man-db"  # the package and man page checks
    packages="$packages mmdebstrap git"                            # the fresh-machine check
    command -v python3 >/dev/null 2>&1 || missing=" python3"
fi
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -n "$missing" ] || exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing:$missing"
log=$(mktemp /tmp/pxm-apt.XXXXXX)
trap 'rm -f "$log"' EXIT
if ! { $sudo apt-get update -qq && $sudo env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends $missing; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "install-deps: apt-get failed" >&2
    exit 1
fi
