#!/bin/sh
# Proves that a newcomer's machine passes the test command: makes a minimal
# Debian root of SUITE with mmdebstrap (nothing in it but apt), clones this
# checkout's committed HEAD into /root/pxm in it (as root's home, mode 0700)
# and runs ./scripts/test.sh there, as root, through chroot. With
# --sudo-user it then runs the test command once more from a clone of its
# own, as a new user in the sudo group (the packages are installed by then,
# so it needs no sudo). Services do not start inside (policy-rc.d); the root
# gets its own /proc, /sys, /dev/pts, /dev/shm and /tmp, and everything is
# unmounted and removed at the end.
#
#   check-fresh-machine.sh [--sudo-user] SUITE   (bookworm: Debian 12, trixie: Debian 13)
# Needs root and the Debian mirror. Inside the root PXM_FRESH_MACHINE=off,
# which turns this check off. Exit status 0 when the test command passed
# there, 1 when not, 77 when it cannot run here (with the reason).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd -P)
sudo_user=""
[ "${1:-}" != --sudo-user ] || { sudo_user=newcomer; shift; }
[ $# -eq 1 ] && expr "$1" : '[a-z][a-z]*$' >/dev/null ||
    { echo "usage: $0 [--sudo-user] SUITE (bookworm or trixie)" >&2; exit 2; }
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
    rm -rf "$root" "$root.out" "$root.status"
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

# tests USER HOME: the test command as USER, in a clone of its own in HOME/pxm;
# false when it fails. Its last line, the totals, is kept in $totals.
tests() {
    git clone --quiet --no-hardlinks "$top" "$root$2/pxm"
    echo "check-fresh-machine: testing $(git -C "$root$2/pxm" log -1 --format='%h %s') in $2/pxm as $1"
    # As login gives them on Debian: the sbin folders on root's path only.
    as="" path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    if [ "$1" != root ]; then
        chroot "$root" chown -R "$1:" "$2/pxm"
        as="setpriv --reuid=$(chroot "$root" id -u "$1") --regid=$(chroot "$root" id -g "$1") --init-groups"
        path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
    fi
    { chroot "$root" $as env -i HOME="$2" USER="$1" LOGNAME="$1" PATH="$path" PXM_FRESH_MACHINE=off \
        sh -c 'cd "$HOME/pxm" && ./scripts/test.sh' </dev/null 2>&1; echo $? >"$root.status"; } | tee "$root.out"
    totals=$(tail -n 1 "$root.out")
    [ "$(cat "$root.status")" -eq 0 ]
}

# failed WHO: the test command failed there.
failed() {
    echo "check-fresh-machine: the test command failed as $1 on the fresh $suite root after $(( $(date +%s) - started )) s" >&2
    exit 1
}

tests root /root || failed root
report="as root: $totals"
if [ -n "$sudo_user" ]; then
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends sudo passwd >"$root.out" 2>&1 ||
        { cat "$root.out" >&2; echo "check-fresh-machine: cannot install sudo" >&2; exit 1; }
    chroot "$root" useradd --create-home --groups sudo --shell /bin/sh "$sudo_user"
    tests "$sudo_user" "/home/$sudo_user" || failed "$sudo_user, a user in the sudo group"
    report="$report; as $sudo_user, a user in the sudo group: $totals"
fi
echo "check-fresh-machine: the test command passed on a fresh $suite root in $(( $(date +%s) - started )) s ($report)"
