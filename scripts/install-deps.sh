#!/bin/sh
# Installs the Debian packages the build, the program and the tests need,
# skipping what is already there. `install-deps.sh run` for the program only.
# No package name carries a version: the sanitizer runtime is the one of the
# clang that is installed, whichever the release's is. apt's own chatter is
# kept in a log that is shown only when it fails.
set -eu

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
log=$(mktemp /tmp/pxm-apt.XXXXXX)
trap 'rm -f "$log"' EXIT
updated=""

# install PACKAGE...: those of them not installed yet, in one apt-get run.
install() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -n "$missing" ] || return 0
    echo "Installing:$missing"
    if ! { { [ -n "$updated" ] || $sudo apt-get update -qq; } && $sudo env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -qq --no-install-recommends $missing; } >"$log" 2>&1; then
        cat "$log" >&2
        echo "install-deps: apt-get failed" >&2
        exit 1
    fi
    updated=yes
}

packages="cmake g++ make libncurses-dev libcups2-dev nettle-dev"
if [ "${1:-}" = run ]; then
    install $packages
    exit 0
fi
packages="$packages libgtest-dev libbenchmark-dev cups-daemon cups-client cups-filters poppler-utils tmux locales"
packages="$packages clang llvm"                       # the sanitizer and fuzz builds, their reports' symbolizer
packages="$packages clang-tidy"                       # the functions' length and complexity
packages="$packages dialog whiptail valgrind mount"   # the benchmark's peers and counts, the bare build's hiding
packages="$packages strace faketime"                  # faults injected into a close, a pinned clock
packages="$packages dpkg-dev file lintian groff-base man-db"  # the package and man page checks
packages="$packages mmdebstrap git"                            # the fresh-machine check
command -v python3 >/dev/null 2>&1 || packages="$packages python3"
install $packages

# The sanitizers' and libFuzzer's runtime comes apart from clang, one package
# per clang version: Debian 12's clang 14 takes libclang-rt-14-dev, 13's
# clang 19 libclang-rt-19-dev.
major=$(clang --version | sed -n '1s/.*clang version \([0-9][0-9]*\).*/\1/p')
[ -n "$major" ] || { echo "install-deps: cannot tell the version of clang: $(clang --version | head -n 1)" >&2; exit 1; }
install "libclang-rt-$major-dev"
