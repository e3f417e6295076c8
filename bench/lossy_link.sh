#!/usr/bin/env bash
# Puts, gets and upgrades of mixed sizes from voipupgrade-cli through voip_lossy_relay to in.tftpd
# on loopback, at 2 %, 5 % and 10 % loss in each direction, and at 5 % against an in.tftpd that
# retransmits only after 6 s (a slow gateway: every loss outlasts the client's own 5 s timer), and
# a table of how they ended: complete with the right file, failed cleanly (one final report,
# status 1), reported complete with a wrong file, hung (no end within the watchdog), or anything
# else. The relay's seeds are the same from run to run, so that two CLIs meet the same faults for
# as long as they behave alike.
# Usage: bench/lossy_link.sh [CLI [RELAY [TRANSFERS_PER_RATE]]]   (run as root: in.tftpd needs it)
#   CLI    the voipupgrade-cli to measure (default build/cli/voipupgrade-cli)
#   RELAY  voip_lossy_relay (default build/tests/support/voip_lossy_relay)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CLI=$(realpath "${1:-$ROOT/build/cli/voipupgrade-cli}")
RELAY=$(realpath "${2:-$ROOT/build/tests/support/voip_lossy_relay}")
TRANSFERS=${3:-36}
RATES=(0.02 0.05 0.10)
# The row of the slow server: its loss, and its retransmission time-out in microseconds.
SLOW_RATE=0.05
SLOW_RETRANSMIT_US=6000000
# Besides the loss: duplicates, reordering, and delays of up to DELAY_MS.
DUPLICATE=0.01
REORDER=0.01
DELAY=0.02
DELAY_MS=200
LANES=6
WATCHDOG_S=240
COMMANDS=(put get upgrade)
UPGRADE_TYPES=(firmware voice-coders h323-stack)
UPGRADE_NAMES=(GATEFIRM.BIN ACBIN.HST H323.PDL)
SIZES=(0 511 512 513 1536 4096 10000 24576)

for tool in /usr/sbin/in.tftpd "$CLI" "$RELAY"; do
    [ -x "$tool" ] || { echo "missing: $tool (build it, or run scripts/setup.sh)" >&2; exit 1; }
done

WORK=$(mktemp -d)
# set -e holds in the trap too: stopping lanes that have ended already must not fail the run.
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$WORK"' EXIT

# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"

# Prints the final report of a run whose reports came in order and ended with exactly one final
# report; nothing otherwise.
final_report() {
    python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="latin-1", newline="").read()
text = re.sub(r"socket \d+\.", "socket N.", text)
text = re.sub(r"Transferring data\.+", "Transferring data.", text)
progress = ["Compressing VOIP bin file. ", "Starting TFTP session",
            "Connected to IP 127.0.0.1, socket N.", "Transferring data."]
if not text.endswith("\r\n"):
    sys.exit()
lines = text[:-2].split("\r\n")
at = 0
for line in lines[:-1]:
    if line not in progress[at:]:
        sys.exit()
    at = progress.index(line, at) + 1
if lines[-1] not in progress:
    print(lines[-1])
PY
}

# How many result lines ("COMMAND OUTCOME") in $2 match the pattern $1.
count() {
    grep -cx "$1" <<<"$2" || true
}

# One transfer: its relay, its run, and one word for how it ended.
transfer() {
    local lane=$1 index=$2 rate=$3 served=$4 port=$5
    local command=${COMMANDS[$((index % 3))]}
    local size=${SIZES[$(((index / 3) % ${#SIZES[@]}))]}
    local kind=$(((index / 3) % 3))
    local local_dir=$WORK/lane$lane/local$index
    mkdir -p "$local_dir"
    head -c "$size" /dev/urandom >"$local_dir/source.bin"
    rm -f "$served"/*
    [ "$command" = get ] && mv "$local_dir/source.bin" "$served/remote.bin"

    "$RELAY" 0 "127.0.0.1:$port" "$((index + 1))" "$rate" "$DUPLICATE" "$REORDER" "$DELAY" \
        "$DELAY_MS" >"$local_dir/relay.out" 2>/dev/null &
    RELAY_PID=$!
    local relay_port="" i
    for ((i = 0; i < 200; i++)); do
        relay_port=$(head -n 1 "$local_dir/relay.out" 2>/dev/null || true)
        [ -n "$relay_port" ] && break
        sleep 0.05
    done

    local args=()
    case $command in
        put) args=(put --port "$relay_port" 127.0.0.1 "$local_dir/source.bin") ;;
        get) args=(get --port "$relay_port" 127.0.0.1 remote.bin "$local_dir") ;;
        upgrade) args=(upgrade --port "$relay_port" --type "${UPGRADE_TYPES[$kind]}" 127.0.0.1
            "$local_dir/source.bin") ;;
    esac
    local status=0
    timeout -k 5 "$WATCHDOG_S" "$CLI" "${args[@]}" >"$local_dir/out" 2>/dev/null || status=$?
    kill "$RELAY_PID" 2>/dev/null
    wait "$RELAY_PID" 2>/dev/null || true

    local sent received
    case $command in
        put) sent=$local_dir/source.bin received=$served/source.bin ;;
        get) sent=$served/remote.bin received=$local_dir/remote.bin ;;
        upgrade) sent=$local_dir/source.~~~ received=$served/${UPGRADE_NAMES[$kind]} ;;
    esac
    local final outcome
    final=$(final_report "$local_dir/out")
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        outcome=hung
    elif [ -z "$final" ]; then
        outcome=other
    elif [ "$status" -eq 0 ] && [[ $final == File*complete* ]]; then
        if cmp -s "$sent" "$received"; then outcome=complete; else outcome=wrong; fi
    elif [ "$status" -eq 1 ] && [[ $final != File*complete* ]]; then
        outcome=failed
    else
        outcome=other
    fi
    echo "$command $outcome"
    rm -rf "$local_dir"
}

# One lane, run in a subshell of its own: an in.tftpd of its own and every LANES-th transfer, one
# after the other. Whatever way the lane ends, it stops the server and the relay it started.
lane() {
    local lane=$1 rate=$2 served=$WORK/lane$1/served index
    RELAY_PID=""
    trap 'stop_tftpd; kill $RELAY_PID 2>/dev/null || true; wait 2>/dev/null || true' EXIT
    mkdir -p "$served"
    TFTPD_EXTRA=(${3:+-T "$3"})
    start_tftpd "$served" || exit 1
    for ((index = lane; index < TRANSFERS; index += LANES)); do
        transfer "$lane" "$index" "$rate" "$served" "$TFTPD_PORT"
    done >"$WORK/lane$lane.results"
}

echo "voipupgrade-cli: $CLI"
echo "$TRANSFERS transfers per rate (put, get, upgrade; ${SIZES[*]} bytes), $LANES at a time;"
echo "each direction also: ${DUPLICATE} duplicated, ${REORDER} reordered, ${DELAY} delayed up to ${DELAY_MS} ms"
printf '%-6s %6s %9s %15s %17s %5s %6s %20s %8s\n' loss tried complete "failed cleanly" \
    "complete but wrong" hung other "complete put/get/upg" seconds
# One row of the table: LABEL, the loss rate, and in.tftpd's retransmission time-out in
# microseconds (its default when empty).
row() {
    local label=$1 rate=$2 retransmit_us=${3:-} start=$SECONDS results l
    for ((l = 0; l < LANES; l++)); do
        lane "$l" "$rate" "$retransmit_us" &
    done
    wait
    results=$(cat "$WORK"/lane*.results)
    printf '%-6s %6s %9s %15s %17s %5s %6s %20s %8s\n' "$label" \
        "$(wc -l <<<"$results")" "$(count '.* complete' "$results")" \
        "$(count '.* failed' "$results")" "$(count '.* wrong' "$results")" \
        "$(count '.* hung' "$results")" "$(count '.* other' "$results")" \
        "$(count 'put complete' "$results")/$(count 'get complete' "$results")/$(count 'upgrade complete' "$results")" \
        "$((SECONDS - start))"
    rm -rf "$WORK"/lane*
}

for rate in "${RATES[@]}"; do
    row "$(awk "BEGIN { print $rate * 100 }")%" "$rate"
done
row "$(awk "BEGIN { print $SLOW_RATE * 100 }")% $((SLOW_RETRANSMIT_US / 1000000)) s" "$SLOW_RATE" \
    "$SLOW_RETRANSMIT_US"
