#!/bin/sh
# Proves that scripts/run.sh builds pxm with only the program's own
# packages: it builds in a private view of the file system where
# GoogleTest, Google Benchmark and Python are hidden (their files covered by
# /dev/null, their folders by empty tmpfs), after checking that a configure
# with the tests switched on fails there, so the hiding is real.
#
# The view is made in a mount namespace of its own, in three steps (the
# stage is passed on in PXM_HIDDEN): the namespace is made with the mounts'
# propagation as it is, since inside a chroot the root is no mount point and
# cannot be made private; then the mount that holds DIR is made private and
# a copy of the whole tree is bound under DIR and made private too, so that
# nothing mounted in it reaches the outside; last, inside that copy as the
# root, the libraries are hidden and the build runs.
#
#   check-bare-build.sh DIR    builds into DIR (made afresh)
# Exit status 0 when it built, 1 when not, 77 (with the reason) when no
# such view can be made here.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd -P)
self=$top/scripts/check-bare-build.sh
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
out=$1
cannot() {
    echo "check-bare-build: skipped: $*" >&2
    exit 77
}

case ${PXM_HIDDEN:-} in
    "")
        rm -rf "$out"
        mkdir -p "$out"
        out=$(cd "$out" && pwd -P)
        # Root makes the namespace directly; anyone else as root of a user
        # namespace of their own.
        if [ "$(id -u)" -eq 0 ]; then set -- unshare --mount --propagation unchanged
        else set -- unshare --user --map-root-user --mount --propagation unchanged; fi
        said=$("$@" true 2>&1) || cannot "no mount namespace can be made here: $said"
        exec env PXM_HIDDEN=view "$@" sh "$self" "$out"
        ;;
    view)
        PATH=$PATH:/usr/sbin:/sbin
        holder=$(findmnt -n -o TARGET -T "$out" 2>/dev/null) ||
            cannot "$out lies on no mount point this root can see (a chroot whose root is none), so mounts could not be kept from the outside"
        said=$(mount --make-rprivate "$holder" 2>&1) || cannot "cannot make $holder private: $said"
        mkdir "$out/view"
        mount --rbind / "$out/view"
        mount --make-rprivate "$out/view"
        exec chroot "$out/view" env PXM_HIDDEN=1 sh "$self" "$out"
        ;;
esac

# Inside the private view from here on.
hide_dir() {
    [ -d "$1" ] && mount -t tmpfs -o size=1m,mode=0755 pxm-hidden "$1"
    return 0
}
for dir in /usr/include/gtest /usr/include/gmock /usr/include/benchmark /usr/src/googletest /usr/src/gtest \
           /usr/src/gmock /usr/lib/*/cmake/GTest /usr/lib/*/cmake/benchmark /usr/lib/python3* /usr/local/lib/python3*; do
    hide_dir "$dir"
done
packages="libgtest-dev libgmock-dev googletest libbenchmark-dev libbenchmark1debian
          python3 python3-minimal python3.11 python3.11-minimal"
# Every python on the PATH too (pyenv shims and the like), and what its links lead to.
pythons=$(for dir in $(echo "$PATH" | tr : ' ') /usr/local/bin /usr/bin; do
              for file in "$dir"/python*; do [ -e "$file" ] && readlink -f "$file"; done
          done)
for file in $(dpkg -L $packages 2>/dev/null | grep -v '^/usr/share/') $pythons; do
    if [ -f "$file" ] && [ ! -L "$file" ]; then mount --bind /dev/null "$file"; fi
done

# The hiding works: nothing of it can be reached, and the tests cannot be configured.
for python in python3 python; do
    if command -v $python >/dev/null 2>&1 && $python -c pass 2>/dev/null; then
        echo "check-bare-build: $python still runs" >&2
        exit 1
    fi
done
if [ -s /usr/include/gtest/gtest.h ] || [ -s /usr/include/benchmark/benchmark.h ]; then
    echo "check-bare-build: a test library's headers are still there" >&2
    exit 1
fi
for wanted in "-DBUILD_TESTING=ON -DPXM_BENCH=OFF" "-DBUILD_TESTING=OFF -DPXM_BENCH=ON"; do
    if cmake -S "$top" -B "$out/control" $wanted >"$out/control.log" 2>&1; then
        echo "check-bare-build: a configure with $wanted succeeded although its libraries are hidden" >&2
        exit 1
    fi
    rm -rf "$out/control"
done

if ! "$top/scripts/run.sh" --build-only "$out/bare" >"$out/bare.log" 2>&1; then
    cat "$out/bare.log" >&2
    echo "check-bare-build: scripts/run.sh failed with only the run packages" >&2
    exit 1
fi
# The build's output is kept aside, so a warning in it is told here.
if grep 'warning:' "$out/bare.log" >&2; then
    echo "check-bare-build: the build warns" >&2
    exit 1
fi
"$out/bare/pxm" --version
