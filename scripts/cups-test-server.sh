#!/bin/sh
# A private CUPS server for the test run.
#
#   cups-test-server.sh start DIR   start cupsd with all its files in DIR, add the
#                                   queues "pxmtest" (the default) and "pxmpdf",
#                                   and print the tests' environment as export
#                                   lines (for eval)
#   cups-test-server.sh stop DIR    remove the queues and stop that cupsd
#
# The server listens only on DIR/cups.sock and keeps its configuration, spool,
# cache, state and logs in DIR, so the system's CUPS is neither used nor
# changed. Both queues' device is scripts/cups-capture-backend, which appends
# each job's bytes to a file. "pxmtest" has no printer description: CUPS runs
# no filter and its device gets the job as it was sent (DIR/capture.out).
# "pxmpdf" has the generic PDF printer description of cups-filters: CUPS turns
# each job into a PDF on US Letter paper (DIR/capture-pdf.out), as it would
# for a driverless printer. Its filters run as the lp user, so every folder
# above DIR must let lp pass (DIR itself is made readable here). Both commands may be repeated; stop also cleans up
# after a start that failed half-way.
set -eu
# cupsd and lpadmin are in sbin, which a user's PATH may lack.
PATH=$PATH:/usr/sbin:/sbin

QUEUE=pxmtest
PDF_QUEUE=pxmpdf
PDF_PPD=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
BACKEND=pxmcapture
HERE=$(cd "$(dirname "$0")" && pwd -P)

die() {
    echo "cups-test-server: $*" >&2
    exit 1
}

usage() {
    die "usage: $0 start|stop DIR"
}

[ $# -eq 2 ] || usage
command=$1
mkdir -p "$2"
DIR=$(cd "$2" && pwd -P)

# The path goes into a device URI and a unix socket name unquoted.
case $DIR in
    *[!A-Za-z0-9._/+-]*) die "DIR may hold only letters, digits and . _ / + -: $DIR" ;;
esac
SOCK=$DIR/cups.sock
[ ${#SOCK} -lt 100 ] || die "socket path too long for a unix socket: $SOCK"
PIDFILE=$DIR/cupsd.pid
CAPTURE=$DIR/capture.out
PDF_CAPTURE=$DIR/capture-pdf.out

# Pids of the cupsd processes that run with this DIR's configuration: the one
# in the pid file, and any left by a start that failed before writing it.
our_cupsd_pids() {
    for proc in /proc/[0-9]*; do
        cmdline=$(tr '\0' ' ' 2>/dev/null <"$proc/cmdline") || continue
        case $cmdline in
            *cupsd\ -f\ -c\ "$DIR"/cupsd.conf\ *) echo "${proc#/proc/}" ;;
        esac
    done
}

server_answers() {
    lpstat -h "$SOCK" -r 2>/dev/null | grep -qx 'scheduler is running'
}

write_config() {
    mkdir -p "$DIR/etc/ppd" "$DIR/cache" "$DIR/state" "$DIR/spool/tmp" "$DIR/log" "$DIR/ssl"
    # Filters run as the lp user: they must reach the server's folders (a
    # `mktemp -d` folder is 0700, and then every filter fails).
    chmod 0755 "$DIR" "$DIR/etc" "$DIR/etc/ppd" "$DIR/cache" "$DIR/state" "$DIR/log" "$DIR/ssl"
    cat >"$DIR/cups-files.conf" <<EOF
ServerRoot $DIR/etc
ServerBin $DIR/serverbin
CacheDir $DIR/cache
StateDir $DIR/state
RequestRoot $DIR/spool
TempDir $DIR/spool/tmp
ServerKeychain $DIR/ssl
ErrorLog $DIR/log/error_log
AccessLog $DIR/log/access_log
PageLog $DIR/log/page_log
Printcap $DIR/printcap
SystemGroup root
EOF
    cat >"$DIR/cupsd.conf" <<EOF
LogLevel info
Listen $SOCK
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
DefaultAuthType None
DefaultEncryption Never
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

# ServerBin: the system's helper folders linked in, and a backend folder with
# the system's backends plus the capture backend. A backend of mode 0700 is
# run as root, so it may write the capture file wherever DIR is.
write_serverbin() {
    sysbin=/usr/lib/cups
    [ -d "$sysbin/daemon" ] || die "no CUPS helper programs in $sysbin/daemon"
    rm -rf "$DIR/serverbin"
    mkdir -p "$DIR/serverbin/backend"
    chmod 0755 "$DIR/serverbin" "$DIR/serverbin/backend"
    for sub in "$sysbin"/*; do
        [ "${sub##*/}" = backend ] || ln -s "$sub" "$DIR/serverbin/${sub##*/}"
    done
    for backend in "$sysbin"/backend/*; do
        [ -e "$backend" ] && ln -s "$backend" "$DIR/serverbin/backend/${backend##*/}"
    done
    cp "$HERE/cups-capture-backend" "$DIR/serverbin/backend/$BACKEND"
    chmod 0700 "$DIR/serverbin/backend/$BACKEND"
}

start_cupsd() {
    rm -f "$PIDFILE" "$SOCK"
    cupsd -f -c "$DIR/cupsd.conf" -s "$DIR/cups-files.conf" \
        </dev/null >>"$DIR/log/cupsd.out" 2>&1 &
    echo $! >"$PIDFILE"
    tries=0
    until server_answers; do
        if ! kill -0 "$(cat "$PIDFILE")" 2>/dev/null; then
            tail -n 20 "$DIR/log/cupsd.out" "$DIR/log/error_log" >&2 2>/dev/null || true
            die "cupsd exited at start"
        fi
        tries=$((tries + 1))
        [ $tries -le 150 ] || die "cupsd does not answer on $SOCK"
        sleep 0.1
    done
}

add_queues() {
    [ -r "$PDF_PPD" ] || die "no generic PDF printer description (cups-filters): $PDF_PPD"
    : >>"$CAPTURE"
    : >>"$PDF_CAPTURE"
    lpadmin -h "$SOCK" -p "$QUEUE" -v "$BACKEND:$CAPTURE" -D "Capture queue for tests" -E
    # lpadmin warns that printer descriptions are deprecated (they still
    # work): its words are shown only when it fails. A job whose filters
    # fail is aborted rather than stopping the queue for all that follow.
    said=$(lpadmin -h "$SOCK" -p "$PDF_QUEUE" -v "$BACKEND:$PDF_CAPTURE" -P "$PDF_PPD" \
        -o PageSize=Letter -o printer-error-policy=abort-job -D "PDF capture queue for tests" \
        -E 2>&1) || die "lpadmin: $said"
    lpadmin -h "$SOCK" -d "$QUEUE"
    for queue in "$QUEUE" "$PDF_QUEUE"; do
        cupsenable -h "$SOCK" "$queue"
        cupsaccept -h "$SOCK" "$queue"
    done
}

do_start() {
    command -v cupsd >/dev/null || die "cupsd is not installed"
    command -v lpadmin >/dev/null || die "the CUPS client programs are not installed"
    # A start that fails half-way leaves nothing running.
    trap 'echo "cups-test-server: start failed, stopping" >&2; do_stop' EXIT
    if [ -z "$(our_cupsd_pids)" ] || ! server_answers; then
        do_stop
        write_config
        write_serverbin
        start_cupsd
    fi
    add_queues
    trap - EXIT
    echo "export CUPS_SERVER=$SOCK"
    echo "export PXM_TEST_QUEUE=$QUEUE"
    echo "export PXM_TEST_CAPTURE=$CAPTURE"
    echo "export PXM_TEST_PDF_QUEUE=$PDF_QUEUE"
    echo "export PXM_TEST_PDF_CAPTURE=$PDF_CAPTURE"
    echo "export PXM_TEST_PDF_PPD=$PDF_PPD"
    echo "export PXM_TEST_CUPS_DIR=$DIR"
}

do_stop() {
    pids=$(our_cupsd_pids)
    if [ -n "$pids" ]; then
        if server_answers; then
            lpadmin -h "$SOCK" -x "$QUEUE" 2>/dev/null || true
            lpadmin -h "$SOCK" -x "$PDF_QUEUE" 2>/dev/null || true
        fi
        for pid in $pids; do
            kill -TERM "$pid" 2>/dev/null || true
        done
        tries=0
        while [ -n "$(our_cupsd_pids)" ]; do
            tries=$((tries + 1))
            if [ $tries -gt 100 ]; then
                for pid in $(our_cupsd_pids); do
                    kill -KILL "$pid" 2>/dev/null || true
                done
            fi
            [ $tries -le 150 ] || die "cupsd in $DIR does not exit"
            sleep 0.1
        done
    fi
    rm -f "$PIDFILE" "$SOCK"
}

case $command in
    start) do_start ;;
    stop) do_stop ;;
    *) usage ;;
esac
