#!/usr/bin/env bash
# What --blksize auto asks for, what the server grants, and whether the upload then completes with
# the bytes sent, in three settings, beside the same put with no --blksize and with --blksize 1428:
#   loopback   in.tftpd on 127.0.0.1 (the route's MTU is 65536: auto should ask 65464);
#   veth 1420  in.tftpd in a network namespace of this script's own, reached over a veth pair of
#              MTU 1420 from a second such namespace (auto should ask 1388); "at server" counts
#              the datagrams that the server's side had to reassemble from fragments;
#   small gw   tests/support/upload_server.py on 127.0.0.1, which grants the block size asked but drops
#              every datagram longer than 4096 bytes, as a gateway with small buffers does (auto
#              asks 65464, whose first block is lost; it should ask again with 1428, or then
#              without the option); "at server" counts the datagrams it dropped. SO_RCVBUF cannot
#              stand in for it: Linux lets a datagram of any size into an empty queue.
# The veth pair carries addresses of 127.0.0.0/8, which the kernel routes over a device other than
# loopback once route_localnet is set on it. Both ends are in namespaces of their own: in the root
# namespace the whole of 127.0.0.0/8 belongs to its loopback device.
# A CLI that refuses "auto" (usage error, status 2) shows as refused; every other run goes ahead.
# Everything the script starts, namespaces included, is removed when it ends, also on an error or
# a signal.
# Usage: bench/blksize_auto.sh [CLI]   (run as root: the namespaces and in.tftpd need it)
#   CLI  the voipupgrade-cli to measure (default: $CLI, else build/cli/voipupgrade-cli)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CLI=$(realpath "${1:-${CLI:-$ROOT/build/cli/voipupgrade-cli}}")
SERVER=$ROOT/tests/support/upload_server.py
SIZE=1000000
ASKED=(none 1428 auto)
VETH_MTU=1420
# Client and server ends of the veth pair, and the port of in.tftpd there.
VETH_CLIENT=127.77.0.1
VETH_SERVER=127.77.0.2
VETH_PORT=69
SMALL_DATAGRAM=4096
WATCHDOG_S=120

for tool in /usr/sbin/in.tftpd /usr/sbin/ip /usr/sbin/sysctl /usr/bin/python3 /usr/bin/timeout \
    "$CLI" "$SERVER"; do
    [ -x "$tool" ] || { echo "missing: $tool (build it, or run scripts/setup.sh)" >&2; exit 1; }
done
[ "$(id -u)" -eq 0 ] || { echo "run as root: it makes network namespaces" >&2; exit 1; }

NS_CLIENT=voip-mtu-client-$$
NS_SERVER=voip-mtu-server-$$
WORK=$(mktemp -d)
SERVED=$WORK/served
mkdir "$SERVED"
FILE=$WORK/upload.bin
head -c "$SIZE" /dev/urandom >"$FILE"
NS_TFTPD_PID=""
SMALL_PID=""
CLIENT_PID=""

# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
cleanup() {
    stop_server "$CLIENT_PID"
    stop_tftpd
    stop_server "$NS_TFTPD_PID"
    stop_server "$SMALL_PID"
    ip netns delete "$NS_CLIENT" 2>/dev/null || true
    ip netns delete "$NS_SERVER" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Two namespaces joined by a veth pair of VETH_MTU, each end with its 127/8 address; in.tftpd
# listens at the server's end.
# Waits up to 5 s for the command after PID and NAME to succeed, while PID still runs.
wait_for_start() {
    local pid=$1 name=$2 tries
    shift 2
    for ((tries = 0; tries < 500; tries++)); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    echo "$name did not start" >&2
    return 1
}

make_veth_link() {
    ip netns add "$NS_CLIENT"
    ip netns add "$NS_SERVER"
    ip link add "vmc$$" netns "$NS_CLIENT" type veth peer name "vms$$" netns "$NS_SERVER"
    local ns device address
    for ns in "$NS_CLIENT:vmc$$:$VETH_CLIENT" "$NS_SERVER:vms$$:$VETH_SERVER"; do
        IFS=: read -r ns device address <<<"$ns"
        ip netns exec "$ns" sysctl -q -w "net.ipv4.conf.$device.route_localnet=1"
        ip -n "$ns" link set "$device" mtu "$VETH_MTU" up
        ip -n "$ns" address add "$address/30" dev "$device"
    done
    ip netns exec "$NS_SERVER" /usr/sbin/in.tftpd -L -c -s -p -u root \
        -a "$VETH_SERVER:$VETH_PORT" "$SERVED" &
    NS_TFTPD_PID=$!
    local hex
    hex=$(printf ':%04X ' "$VETH_PORT")
    wait_for_start "$NS_TFTPD_PID" "in.tftpd in $NS_SERVER" \
        ip netns exec "$NS_SERVER" grep -qi "$hex" /proc/net/udp
}

# The small gateway, freshly started for each run so that its file is that run's alone.
start_small_gateway() {
    python3 "$SERVER" --output "$SERVED/small.bin" --report "$WORK/small.json" --grant-blksize \
        --max-datagram "$SMALL_DATAGRAM" --linger 1 --deadline "$((WATCHDOG_S + 10))" \
        >"$WORK/small.port" &
    SMALL_PID=$!
    wait_for_start "$SMALL_PID" "the small gateway" test -s "$WORK/small.port"
}

# Datagrams reassembled so far in the server's namespace.
reassembled() {
    ip netns exec "$NS_SERVER" cat /proc/net/snmp | awk '
        $1 == "Ip:" && !names { for (i = 1; i <= NF; i++) column[$i] = i; names = 1; next }
        $1 == "Ip:" { print $column["ReasmOKs"] }'
}

# Datagrams the small gateway dropped for their size, once it has ended and written its report.
dropped() {
    stop_server "$SMALL_PID"
    SMALL_PID=""
    python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["dropped_datagrams"])' \
        "$WORK/small.json"
}

# What the "Options:" lines of a run said was granted, oldest first: a block size, "none", or "-"
# where the run asked for nothing.
granted() {
    local text
    text=$(tr -d '\r' <"$1" | sed -n 's/^Options: //p' |
        sed -e 's/^none granted.*/none/' -e 's/^.*blksize \([0-9]*\).*/\1/' | paste -sd '>')
    echo "${text:--}"
}

# One put: SETTING, ASKED, the file the server receives, the server's address, then the command
# that runs the CLI up to its options. Prints a row of the table.
measure() {
    local setting=$1 asked=$2 received=$3 host=$4 status=0 start seconds options=() completed
    local correct
    shift 4
    case $asked in
        none) ;;
        *) options=(--blksize "$asked") ;;
    esac
    rm -f "$received"
    local before=""
    [ "$setting" = "veth $VETH_MTU" ] && before=$(reassembled)
    start=$EPOCHREALTIME
    # In the background, so that a signal to the script is heard at once.
    timeout -k 5 "$WATCHDOG_S" "$@" "${options[@]}" "$host" "$FILE" >"$WORK/out" 2>"$WORK/err" \
        </dev/null &
    CLIENT_PID=$!
    wait "$CLIENT_PID" || status=$?
    CLIENT_PID=""
    seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
    local at_server=-
    [ -n "$before" ] && at_server="$(($(reassembled) - before)) reasm"
    [ "$setting" = "small gw" ] && at_server="$(dropped) dropped"
    case $status in
        0) completed=yes ;;
        2) completed="refused (2)" ;;
        124 | 137) completed=hung ;;
        *) completed="no ($status)" ;;
    esac
    correct=no
    cmp -s "$FILE" "$received" && correct=yes
    local words
    words=$(tr -d '\r' <"$WORK/out" | sed '/^$/d' | tail -n 1)
    [ -n "$words" ] || words=$(head -n 1 "$WORK/err")
    printf '%-12s %-6s %-12s %-12s %-8s %8s %12s  %s\n' "$setting" "$asked" \
        "$(granted "$WORK/out")" "$completed" "$correct" "$seconds" "$at_server" "${words:0:60}"
}

echo "voipupgrade-cli: $CLI"
echo "puts of $SIZE bytes"
printf '%-12s %-6s %-12s %-12s %-8s %8s %12s  %s\n' setting asked granted completed bytes-ok \
    seconds "at server" "last words"

start_tftpd "$SERVED"
for asked in "${ASKED[@]}"; do
    measure loopback "$asked" "$SERVED/upload.bin" 127.0.0.1 "$CLI" put --port "$TFTPD_PORT"
done
stop_tftpd

make_veth_link
for asked in "${ASKED[@]}"; do
    measure "veth $VETH_MTU" "$asked" "$SERVED/upload.bin" "$VETH_SERVER" \
        ip netns exec "$NS_CLIENT" "$CLI" put --port "$VETH_PORT"
done

for asked in "${ASKED[@]}"; do
    start_small_gateway
    measure "small gw" "$asked" "$SERVED/small.bin" 127.0.0.1 \
        "$CLI" put --port "$(head -n 1 "$WORK/small.port")"
    rm -f "$WORK/small.port" "$WORK/small.json"
done
