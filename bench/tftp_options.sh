#!/usr/bin/env bash
# TFTP options through a link with a 20 ms round trip: uploads and downloads of 256 KiB and 4 MiB
# with voipupgrade-cli lock-step, with --blksize 1428, and with --blksize 1428 --windowsize 16,
# side by side in one run with curl (--tftp-blksize 1428) and atftp (blksize 1428, windowsize 16),
# all against atftpd behind voip_lossy_relay --latency 10. Then, on loopback with no delay, a
# 33,000,000-byte upload to in.tftpd with --blksize 65464 against curl with the same option.
# Prints wall time and CPU time (user + system) of each run, the speed-up over lock-step, and the
# ratio to the peer client at equal options (below 1.0: ours is faster or cheaper).
# The figures of the windowed and loopback runs are means of REPEAT runs (default 5).
# Usage: [REPEAT=N] bench/tftp_options.sh [BUILD_DIR [SIZES_IN_KIB...]]   (run as root: the servers
# need it)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build}
SIZES_KIB=(256 4096)
[ $# -gt 1 ] && SIZES_KIB=("${@:2}")
CLI=$BUILD/cli/voipupgrade-cli
RELAY=$BUILD/tests/support/voip_lossy_relay
LATENCY_MS=10
LOOPBACK_SIZE=33000000
REPEAT=${REPEAT:-5}

for tool in /usr/sbin/in.tftpd /usr/bin/curl /usr/bin/atftp /usr/bin/python3 "$CLI" "$RELAY"; do
    [ -x "$tool" ] || { echo "missing: $tool (run scripts/setup.sh)" >&2; exit 1; }
done

WORK=$(mktemp -d)
# atftpd serves as nobody, who must reach the served folder.
chmod 755 "$WORK"
SERVED=$WORK/served
LOCAL=$WORK/local
mkdir -p "$SERVED" "$LOCAL"
# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
trap 'kill $(jobs -p) 2>/dev/null || true; stop_atftpd; stop_tftpd; rm -rf "$WORK"' EXIT
start_atftpd "$SERVED"

"$RELAY" --latency "$LATENCY_MS" 0 "127.0.0.1:$ATFTPD_PORT" 1 0 0 0 0 0 >"$WORK/relay.port" \
    2>/dev/null &
for ((tries = 0; tries < 500; tries++)); do
    [ -s "$WORK/relay.port" ] && break
    sleep 0.01
done
RELAY_PORT=$(head -1 "$WORK/relay.port")

# The command of one client, configuration and direction; FILE is the local file, NAME the remote.
command_of() {
    local client=$1 direction=$2 port=$3 file=$4 name=$5
    local cli_options=()
    case $client in
        lock-step) ;;
        blksize) cli_options=(--blksize 1428) ;;
        window) cli_options=(--blksize 1428 --windowsize 16) ;;
        blksize-65464) cli_options=(--blksize 65464) ;;
    esac
    case $client/$direction in
        curl/up) echo "curl -sS --tftp-blksize 1428 -T $file tftp://127.0.0.1:$port/$name" ;;
        curl/down) echo "curl -sS --tftp-blksize 1428 -o $file tftp://127.0.0.1:$port/$name" ;;
        curl-65464/up) echo "curl -sS --tftp-blksize 65464 -T $file tftp://127.0.0.1:$port/$name" ;;
        atftp/up | atftp/down)
            local verb=--put
            [ "$direction" = down ] && verb=--get
            echo "atftp --option 'blksize 1428' --option 'windowsize 16' $verb -l $file -r $name" \
                "127.0.0.1 $port"
            ;;
        */up) echo "$CLI put --port $port ${cli_options[*]} 127.0.0.1 $file" ;;
        */down) echo "$CLI get --port $port ${cli_options[*]} 127.0.0.1 $name $(dirname "$file")" ;;
    esac
}

# Runs one transfer, checks the bytes, and prints "WALL CPU" in seconds.
measure_once() {
    local client=$1 direction=$2 port=$3 served=$4 source=$5
    local name=$client-$direction.bin file
    if [ "$direction" = up ]; then
        file=$source
        name=$(basename "$source")
        rm -f "$served/$name"
    else
        cp "$source" "$served/$name"
        chmod 644 "$served/$name"
        file=$LOCAL/$name
        rm -f "$file"
    fi
    local command
    command=$(command_of "$client" "$direction" "$port" "$file" "$name")
    # The client's own CPU time to the microsecond (time(1) rounds to 10 ms, as much as a fast run
    # takes in all), with no shell in between. Debian's python3 by its path: a wrapper that runs
    # programs before it would have their time counted too.
    /usr/bin/python3 - "$command" >"$WORK/time" 2>"$WORK/out" <<'PY' ||
import resource, shlex, subprocess, sys, time
start = time.monotonic()
status = subprocess.call(shlex.split(sys.argv[1]), stdout=sys.stderr)
wall = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(wall, usage.ru_utime + usage.ru_stime)
sys.exit(status)
PY
        { echo "$client $direction failed:" >&2; cat "$WORK/out" >&2; exit 1; }
    local received=$file
    [ "$direction" = up ] && received=$served/$name
    # atftpd closes an uploaded file a moment after its last ACK.
    for ((tries = 0; tries < 200; tries++)); do
        cmp -s "$source" "$received" && break
        sleep 0.01
    done
    cmp -s "$source" "$received" || { echo "$client $direction: wrong bytes" >&2; exit 1; }
    cat "$WORK/time"
}

# The mean "WALL CPU" of REPEAT runs for the fast clients, whose times are near the 10 ms
# resolution of the clock; one run for those that take a round trip for each block.
measure() {
    local runs=$REPEAT
    case $1 in lock-step | blksize | curl) runs=1 ;; esac
    for ((run = 0; run < runs; run++)); do
        measure_once "$@"
    done | awk -v n="$runs" '{ wall += $1; cpu += $2 } END { printf "%.3f %.4f\n", wall / n, cpu / n }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else printf "-" }'
}

printf '%-9s %-4s %-10s %9s %7s %10s %10s %10s\n' size dir client wall_s cpu_s speed-up \
    wall/peer cpu/peer
for kib in "${SIZES_KIB[@]}"; do
    source_file=$WORK/source-$kib.bin
    head -c "$((kib * 1024))" /dev/urandom >"$source_file"
    chmod 644 "$source_file"
    for direction in up down; do
        declare -A wall=() cpu=()
        for client in lock-step blksize window curl atftp; do
            read -r wall[$client] cpu[$client] < <(measure "$client" "$direction" "$RELAY_PORT" \
                "$SERVED" "$source_file")
        done
        for client in lock-step blksize window curl atftp; do
            peer=
            case $client in blksize) peer=curl ;; window) peer=atftp ;; esac
            printf '%-9s %-4s %-10s %9s %7s %10s %10s %10s\n' "${kib}KiB" "$direction" "$client" \
                "${wall[$client]}" "${cpu[$client]}" \
                "$(ratio "${wall[lock-step]}" "${wall[$client]}")" \
                "${peer:+$(ratio "${wall[$client]}" "${wall[$peer]}")}" \
                "${peer:+$(ratio "${cpu[$client]}" "${cpu[$peer]}")}"
        done
    done
done

start_tftpd "$SERVED"
loopback_file=$WORK/loopback.bin
head -c "$LOOPBACK_SIZE" /dev/urandom >"$loopback_file"
read -r ours_wall ours_cpu < <(measure blksize-65464 up "$TFTPD_PORT" "$SERVED" "$loopback_file")
read -r curl_wall curl_cpu < <(measure curl-65464 up "$TFTPD_PORT" "$SERVED" "$loopback_file")
echo
echo "loopback, $LOOPBACK_SIZE bytes up, blksize 65464, in.tftpd:"
printf '  voipupgrade-cli %ss %ss CPU; curl %ss %ss CPU; wall ratio %s, CPU ratio %s\n' \
    "$ours_wall" "$ours_cpu" "$curl_wall" "$curl_cpu" "$(ratio "$ours_wall" "$curl_wall")" \
    "$(ratio "$ours_cpu" "$curl_cpu")"
