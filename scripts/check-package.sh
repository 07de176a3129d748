#!/bin/sh
# Builds the Debian package from a configured and built tree and checks it:
# exactly the files it should hold, its version and dependencies (which apt
# would install on this release), what lintian says (no error, no warning),
# the program's hardening and that it needs no library it does not use,
# that a second build of the same sources in another folder gives the same
# package byte for byte, the program run from a scratch root made with
# dpkg -x, its man page, and a journey of the installed program in an empty
# data directory that shows the installed manual and writes nothing under
# the root. The same journey runs for `cmake --install` into a scratch
# prefix.
#
#   check-package.sh BUILD VERSION
# Exit status 0 when all holds, 1 when not, 77 when a tool is missing.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd -P)
[ $# -eq 2 ] || { echo "usage: $0 BUILD VERSION" >&2; exit 2; }
build=$1
version=$2

fail() {
    echo "check-package: $*" >&2
    exit 1
}
for tool in cpack dpkg-deb dpkg apt-get groff tmux python3 lintian readelf gzip; do
    command -v $tool >/dev/null 2>&1 || { echo "check-package: $tool is not installed" >&2; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pxm-package.XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
# Interrupted or terminated, it stops there: the exit runs the clean-up.
trap 'exit 130' INT
trap 'exit 143' TERM

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$work/out/pxm_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$work/out")"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sort >"$work/contents"
sort >"$work/expected" <<'LIST'
./usr/
./usr/bin/
./usr/bin/pxm
./usr/share/
./usr/share/bash-completion/
./usr/share/bash-completion/completions/
./usr/share/bash-completion/completions/pxm
./usr/share/doc/
./usr/share/doc/pxm/
./usr/share/doc/pxm/README.md
./usr/share/doc/pxm/changelog.gz
./usr/share/doc/pxm/copyright
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/pxm.1.gz
./usr/share/pxm/
./usr/share/pxm/instruct.doc
LIST
diff -u "$work/expected" "$work/contents" >&2 || fail "the package holds other files than expected"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pxm ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), expected $version"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
# The libraries the binary links, found by dpkg-shlibdeps; libcups by hand.
for lib in libc6 libstdc++6 libtinfo6; do
    field Depends | grep -q "$lib" || fail "Depends lacks $lib: $(field Depends)"
done
# libcups by the name of this release's package that holds it.
cups=$(dpkg-query -S '*/libcups.so.2' | sed -n "s/^\([^:]*\):$(dpkg --print-architecture): .*/\1/p" | head -n 1)
[ "$(field Recommends)" = "$cups" ] || fail "Recommends $(field Recommends), expected $cups"
field Depends | grep -q libcups && fail "libcups is required, not recommended: $(field Depends)"
[ "$(field Suggests)" = bash-completion ] || fail "Suggests is not bash-completion: $(field Suggests)"
# The dependencies are this release's own: apt would install the package here.
apt-get -s install "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt would not install the package here"; }

# lintian's informational notes are shown; an error or a warning fails.
# Its temporary files go into the scratch folder: it leaves some behind.
TMPDIR=$work lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian finds errors or warnings"; }
grep -v 'running with root privileges' "$work/lintian.log" || true

dpkg -x "$deb" "$work/root"
program=$work/root/usr/bin/pxm
# Hardened as a release: bound at start with read-only relocations, placed
# anywhere, stack protector and fortified calls in use.
readelf -dW "$program" | grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' || fail "pxm is not linked with -z now"
readelf -dW "$program" | grep -q 'FLAGS_1.*PIE' || fail "pxm is not a position-independent executable"
readelf -lW "$program" | grep -q GNU_RELRO || fail "pxm has no read-only relocations"
readelf --dyn-syms -W "$program" | grep -q '__stack_chk_fail' || fail "pxm has no stack protector"
readelf --dyn-syms -W "$program" | grep -q '__[a-z]*_chk' || fail "pxm calls no fortified function"
if command -v hardening-check >/dev/null 2>&1; then hardening-check "$program" >&2 || fail "hardening-check"; fi
unused=$(ldd -u "$program" 2>&1) || true
[ -z "$unused" ] || fail "pxm needs libraries it does not use: $unused"

# The same sources built again in another folder give the same package.
setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
cmake -S "$top" -B "$work/again" -DCMAKE_BUILD_TYPE="$(setting CMAKE_BUILD_TYPE)" \
    -DCMAKE_CXX_COMPILER="$(setting CMAKE_CXX_COMPILER)" -DPXM_STATIC_RUNTIME="$(setting PXM_STATIC_RUNTIME)" \
    -DBUILD_TESTING=OFF -DPXM_BENCH=OFF >"$work/again.log" 2>&1 &&
    cmake --build "$work/again" -j"$(nproc)" >>"$work/again.log" 2>&1 &&
    cpack --config "$work/again/CPackConfig.cmake" -G DEB -B "$work/again/out" >>"$work/again.log" 2>&1 ||
    { cat "$work/again.log" >&2; fail "the second build failed"; }
! grep 'warning:' "$work/again.log" >&2 || fail "the second build warns"
first=$(sha256sum <"$deb")
second=$(sha256sum <"$work/again/out/$(basename "$deb")")
[ "$first" = "$second" ] || fail "two builds of the same sources differ: ${first%% *} and ${second%% *}"
echo "check-package: two builds, one package: sha256 ${first%% *}"

page=$work/pxm.1
gzip -dc "$work/root/usr/share/man/man1/pxm.1.gz" >"$page"
sh "$top/scripts/lint-man.sh" "$page" >/dev/null
grep -q "^\.TH PXM 1 .* \"pxm $version\"" "$page" || fail "the man page's title line does not name pxm $version"
grep -q "(pxm $version)" "$work/root/usr/share/pxm/instruct.doc" || fail "the manual's title does not name pxm $version"
gzip -dc "$work/root/usr/share/doc/pxm/changelog.gz" | head -n 1 | grep -q "^pxm ($version) " ||
    fail "the changelog's latest entry is not $version"
offered=$(bash --norc --noprofile -c '. "$1" && complete -p pxm && COMP_WORDS=(pxm --data) COMP_CWORD=1 &&
    _pxm && echo "${COMPREPLY[*]}"' sh "$work/root/usr/share/bash-completion/completions/pxm") ||
    fail "the installed bash completion does not load"
[ "$offered" = "$(printf 'complete -F _pxm pxm\n--data-dir=')" ] || fail "the installed completion offers: $offered"
cmake --install "$build" --prefix "$work/prefix" >/dev/null

# Everything under a root, with sizes, modes and times, to see that nothing changes.
snapshot() { (cd "$1" && find . -printf '%p %y %s %m %T@\n' | sort); }
for root in "$work/root/usr" "$work/prefix"; do
    got=$("$root/bin/pxm" --version) || fail "$root/bin/pxm --version failed"
    [ "$got" = "pxm $version" ] || fail "$root/bin/pxm --version says '$got'"
    chmod -R a-w "$root"
    before=$(snapshot "$root")
    for journey in installed_manual local_manual_first; do
        python3 "$top/e2e/installed.py" "$root/bin/pxm" $journey >&2 || fail "journey $journey failed for $root"
    done
    [ "$(snapshot "$root")" = "$before" ] || fail "the program changed something under $root"
done
echo "check-package: $(basename "$deb") holds the expected files and runs from a scratch root"
