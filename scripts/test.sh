#!/bin/sh
# Builds pxm three times (plain with GCC, with AddressSanitizer +
# UndefinedBehaviorSanitizer with clang, and the libFuzzer targets) and runs
# every test of them, the printer tests against a private CUPS server that
# lives only for this run. Checks too that the program builds with only its
# own packages. Ends with each test that did not run and its reason, then
# one line that totals every suite: "N passed, N failed", and ", N skipped"
# when some were.
# Needs root only to install missing packages.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd -P)
cd "$top"
scripts/install-deps.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/pxm-test.XXXXXX")
# The print server's filters run as the lp user and must pass through here.
chmod 0711 "$work"
cupsdir=$work/cups
trap 'scripts/cups-test-server.sh stop "$cupsdir" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# Interrupted or terminated, it stops there: the exit runs the clean-up.
trap 'exit 130' INT
trap 'exit 143' TERM

# The separator tests need German, French and Swiss locales. They are made
# into a private folder, which needs no root; the system's own (C.UTF-8)
# stay reachable behind it.
locales=$work/locales
mkdir -p "$locales"
for name in de_DE fr_FR de_CH; do
    # localedef exits 1 on mere warnings; the locale is there all the same.
    localedef --no-archive -i "$name" -f UTF-8 "$locales/$name.UTF-8" >/dev/null 2>&1 ||
        [ -f "$locales/$name.UTF-8/LC_NUMERIC" ] || { echo "test.sh: cannot make the $name.UTF-8 locale" >&2; exit 1; }
done
export LOCPATH="$locales:/usr/lib/locale"
# The print server and its tools (cupsd, lpadmin, cupsenable) are in sbin,
# which a user's PATH may lack.
export PATH="$PATH:/usr/sbin:/sbin"
# glibc holds on to what it parsed of LOCPATH until the end: not a leak of ours.
export LSAN_OPTIONS="suppressions=$top/tests/support/lsan.supp:print_suppressions=0"

jobs=$(nproc)
# The plain build is GCC's and the sanitizer build clang's, so both compilers
# build everything without a warning and pass every test. A folder set up
# for another compiler before is made afresh.
configure() {  # configure DIR COMPILER CMAKE-OPTIONS...
    cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null) || true
    [ -z "$cached" ] || [ "$cached" = "$(command -v "$2")" ] || rm -rf "$1"
    dir=$1 compiler=$2
    shift 2
    cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" "$@" >/dev/null
}
configure build g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DPXM_BENCH=ON
cmake --build build -j"$jobs"
configure build-asan clang++ -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DPXM_SANITIZE=ON
cmake --build build-asan -j"$jobs"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPXM_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs"

# Totals over every suite. A suite that fails does not stop the run.
passed=0 failed=0 skipped=0

# Without the server every printer test would skip: a server that does not
# start is a failure.
if exports=$(scripts/cups-test-server.sh start "$cupsdir"); then
    eval "$exports"
else
    failed=$((failed + 1))
    echo "FAILED: the private print server did not start"
fi

count() {  # count ATTRIBUTE FILE: the number in the JUnit report's <testsuite>
    tr '\n\t' '  ' <"$2" | grep -o '<testsuite [^>]*>' | grep -o " $1=\"[0-9]*\"" | tr -dc 0-9
}
# Each test that did not run, with the reason it gave, for the end of the run.
notrun=$work/not-run
: >"$notrun"
suite() {  # suite TITLE DIR: runs CTest in DIR
    echo "== $1"
    report=$work/$(basename "$2").xml
    (cd "$2" && ctest --output-on-failure -j"$jobs" --output-junit "$report") || true
    if [ ! -s "$report" ]; then
        failed=$((failed + 1))
        return
    fi
    # The report counts a test CTest could not start as skipped: it failed.
    listed=$(python3 scripts/tests-not-run.py "$report" "$(basename "$2")") || listed="not run: $(basename "$2"): its report cannot be read"
    [ -z "$listed" ] || printf '%s\n' "$listed" >>"$notrun"
    unrun=$(printf '%s\n' "$listed" | grep -c '^not run: ') || true
    tests=$(count tests "$report") fails=$(count failures "$report") skips=$(count skipped "$report")
    tests=${tests:-0} fails=${fails:-0} skips=${skips:-0}
    passed=$((passed + tests - fails - skips)) failed=$((failed + fails + unrun))
    skipped=$((skipped + skips - unrun))
}
check() {  # check TITLE COMMAND...: one more test; status 77 means skipped, its last line saying why
    echo "== $1"
    title=$1
    shift
    status=0
    "$@" >"$work/check.out" 2>&1 || status=$?
    cat "$work/check.out"
    case $status in
        0) passed=$((passed + 1)) ;;
        77) skipped=$((skipped + 1)); echo "skipped: $title: $(grep . "$work/check.out" | tail -n 1)" >>"$notrun" ;;
        *) failed=$((failed + 1)); echo "FAILED: $title" ;;
    esac
}

suite "fuzz targets, a short run each" build-fuzz
suite "tests with AddressSanitizer and UndefinedBehaviorSanitizer, built by clang" build-asan
suite "tests, built by GCC" build
check "the program built with only its own packages (test libraries and Python hidden)" \
    scripts/check-bare-build.sh "$work/bare"

if [ -s "$notrun" ]; then
    echo "== tests that did not run, and why"
    cat "$notrun"
fi
total="$passed passed, $failed failed"
[ "$skipped" -eq 0 ] || total="$total, $skipped skipped"
echo "$total"
[ "$failed" -eq 0 ]
