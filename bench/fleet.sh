#!/usr/bin/env bash
# One gateway against a fleet of twelve, each behind a link with a 20 ms round trip: twelve in.tftpd
# on 127.0.0.11 to 127.0.0.22 at one port, each with a voip_lossy_relay --latency 10 in front of it
# on 127.0.0.31 to 127.0.0.42 at another port. voipupgrade-cli upgrades the first gateway alone,
# then all twelve at once with the same firmware file, in alternating rounds. Prints wall time, CPU
# time, peak memory, the ratio of the fleet's wall time to one gateway's, and CPU time per block
# sent. Every gateway must hold the exact image afterwards.
# Usage: bench/fleet.sh [ROUNDS [BUILD_DIR]]   (run as root: in.tftpd needs it)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ROUNDS=${1:-3}
BUILD=${2:-$ROOT/build}
CLI=$BUILD/cli/voipupgrade-cli
RELAY=$BUILD/tests/support/voip_lossy_relay
GATEWAYS=12
LATENCY_MS=10

for tool in /usr/sbin/in.tftpd /usr/bin/time "$CLI" "$RELAY"; do
    [ -x "$tool" ] || { echo "missing: $tool (run scripts/setup.sh)" >&2; exit 1; }
done

WORK=$(mktemp -d)
# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
SERVER_PIDS=()
trap 'kill $(jobs -p) 2>/dev/null || true; for pid in "${SERVER_PIDS[@]}"; do stop_server "$pid"; done; rm -rf "$WORK"' EXIT

SERVER_PORT=$(free_udp_port 127.0.0.11)
RELAY_PORT=$(free_udp_port 127.0.0.31)
HOSTS=()
for ((i = 1; i <= GATEWAYS; i++)); do
    mkdir -p "$WORK/gateway$i"
    start_tftpd "$WORK/gateway$i" "127.0.0.$((10 + i))" "$SERVER_PORT"
    SERVER_PIDS+=("$TFTPD_PID")
    "$RELAY" --latency "$LATENCY_MS" "127.0.0.$((30 + i)):$RELAY_PORT" \
        "127.0.0.$((10 + i)):$SERVER_PORT" "$i" 0 0 0 0 0 >"$WORK/relay$i.port" 2>/dev/null &
    HOSTS+=("127.0.0.$((30 + i))")
done
for ((i = 1; i <= GATEWAYS; i++)); do
    for ((tries = 0; tries < 500; tries++)); do
        [ -s "$WORK/relay$i.port" ] && break
        sleep 0.01
    done
done

FIRMWARE=$WORK/firmware.bin
"$ROOT/scripts/make-sample-firmware.sh" "$FIRMWARE"
cp "$("$CLI" pack --type firmware "$FIRMWARE")" "$WORK/expected.img"
BLOCKS=$(($(stat -c %s "$WORK/expected.img") / 512 + 1))

# Upgrades the first COUNT gateways at once and prints "WALL CPU PEAK_KIB".
run() {
    local count=$1
    rm -f "$WORK"/gateway*/GATEFIRM.BIN
    /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" \
        "$CLI" upgrade --port "$RELAY_PORT" --type firmware "${HOSTS[@]:0:count}" "$FIRMWARE" \
        >"$WORK/out" || { cat "$WORK/out" >&2; exit 1; }
    for ((i = 1; i <= count; i++)); do
        cmp -s "$WORK/expected.img" "$WORK/gateway$i/GATEFIRM.BIN" ||
            { echo "gateway $i: wrong image" >&2; exit 1; }
    done
    awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$WORK/time"
}

# shellcheck source=bench/median.sh
source "$ROOT/bench/median.sh"

for ((round = 1; round <= ROUNDS; round++)); do
    run 1 >>"$WORK/one"
    run "$GATEWAYS" >>"$WORK/fleet"
done

echo "image: $BLOCKS blocks of 512 bytes; link: ${LATENCY_MS} ms each way; medians of $ROUNDS rounds"
printf '%-14s %8s %8s %10s %14s\n' run wall_s cpu_s peak_KiB cpu_us/block
for name in one fleet; do
    gateways=1
    [ "$name" = fleet ] && gateways=$GATEWAYS
    wall=$(cut -d' ' -f1 "$WORK/$name" | median)
    cpu=$(cut -d' ' -f2 "$WORK/$name" | median)
    peak=$(cut -d' ' -f3 "$WORK/$name" | median)
    printf '%-14s %8s %8s %10s %14.1f\n' "$gateways gateway(s)" "$wall" "$cpu" "$peak" \
        "$(awk -v c="$cpu" -v b="$((BLOCKS * gateways))" 'BEGIN { print c * 1e6 / b }')"
done
awk -v a="$(cut -d' ' -f1 "$WORK/fleet" | median)" -v b="$(cut -d' ' -f1 "$WORK/one" | median)" \
    'BEGIN { printf "fleet wall time / one gateway wall time: %.3f\n", a / b }'
