#!/bin/sh
# Proves that a newcomer's machine passes the test command: makes a minimal
# Debian root of SUITE with mmdebstrap (nothing in it but apt), clones this
# checkout's committed HEAD into /root/pxm in it (as root's home, mode 0700)
# and runs ./scripts/test.sh there, as root, through chroot. Services do not
# start inside (policy-rc.d); the root gets its own /proc, /sys, /dev/pts,
# /dev/shm and /tmp, and everything is unmounted and removed at the end.
#
#   check-fresh-machine.sh SUITE     (bookworm: Debian 12, trixie: Debian 13)
# Needs root and the Debian mirror. Inside the root PXM_FRESH_MACHINE=off,
# which turns this check off. Exit status 0 when the test command passed
# there, 1 when not, 77 when it cannot run here (with the reason).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd -P)
[ $# -eq 1 ] && expr "$1" : '[a-z][a-z]*$' >/dev/null || { echo "usage: $0 SUITE (bookworm or trixie)" >&2; exit 2; }
suite=$1
mirror=http://deb.debian.org/debian

skip() {
    echo "check-fresh-machine: skipped: $*" >&2
    exit 77
}
[ "${PXM_FRESH_MACHINE:-}" != off ] || skip "turned off (PXM_FRESH_MACHINE=off)"
[ "$(id -u)" -eq 0 ] || skip "making a root and entering it needs root"
command -v mmdebstrap >/dev/null 2>&1 || skip "mmdebstrap is not installed"
command -v git >/dev/null 2>&1 || skip "git is not installed"

started=$(date +%s)
root=$(mktemp -d "/tmp/pxm-fresh-$suite.XXXXXX")
mounts=""
cleanup() {
    # Whatever still runs in the root (a server the tests left) ends first.
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -KILL "${proc#/proc/}" 2>/dev/null
    done
    for dir in $mounts; do umount -l "$dir" 2>/dev/null || true; done
    rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# mounted TYPE OPTIONS DIR: a fresh file system of TYPE on DIR in the root.
mounted() {
    mount -t "$1" -o "$2" "pxm-fresh-$1" "$root$3"
    mounts="$root$3 $mounts"
}

echo "check-fresh-machine: making a minimal $suite root in $root"
mmdebstrap --quiet --variant=apt "$suite" "$root" \
    "deb $mirror $suite main" "deb $mirror $suite-updates main" \
    "deb $mirror-security $suite-security main" >"$root.log" 2>&1 ||
    { cat "$root.log" >&2; rm -f "$root.log"; echo "check-fresh-machine: mmdebstrap failed" >&2; exit 1; }
rm -f "$root.log"
printf '#!/bin/sh\n# No service starts in this root.\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 0755 "$root/usr/sbin/policy-rc.d"

mounted proc nosuid,nodev,noexec /proc
mounted sysfs ro,nosuid,nodev,noexec /sys
mounted devpts newinstance,ptmxmode=0666,mode=0620,gid=5 /dev/pts
mounted tmpfs mode=1777,nosuid,nodev /dev/shm
mounted tmpfs mode=1777,nosuid,nodev /tmp

git clone --quiet --no-hardlinks "$top" "$root/root/pxm"
echo "check-fresh-machine: testing $(git -C "$root/root/pxm" log -1 --format='%h %s') in /root/pxm"
status=0
chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    PXM_FRESH_MACHINE=off sh -c 'cd /root/pxm && ./scripts/test.sh' </dev/null || status=$?
elapsed=$(( $(date +%s) - started ))
if [ "$status" -ne 0 ]; then
    echo "check-fresh-machine: the test command failed (status $status) on the fresh $suite root after ${elapsed} s" >&2
    exit 1
fi
echo "check-fresh-machine: the test command passed on a fresh $suite root in ${elapsed} s"
