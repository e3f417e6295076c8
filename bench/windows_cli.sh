#!/usr/bin/env bash
# The Windows command line under Wine against the Linux one, side by side against in.tftpd on
# loopback, in alternating rounds: a 33,000,000-byte upload plain and with --blksize 65464, and a
# firmware upgrade of a fleet of twelve in.tftpd on 127.0.0.11 to 127.0.0.22. Prints the medians
# of wall and CPU time (user + system of the program; Wine's own server is not counted) and the
# median of the round-by-round ratios Windows/Linux. Every transfer must arrive byte for byte.
# Usage: bench/windows_cli.sh [ROUNDS [LINUX_BUILD [WINDOWS_BUILD]]]   (run as root: in.tftpd)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ROUNDS=${1:-5}
LINUX_CLI=${2:-$ROOT/build}/cli/voipupgrade-cli
WINDOWS_BUILD=$(realpath "${3:-$ROOT/build-windows}")
WINDOWS_CLI=$WINDOWS_BUILD/cli/voipupgrade-cli.exe
GATEWAYS=12
for tool in /usr/sbin/in.tftpd /usr/bin/time "$LINUX_CLI" "$WINDOWS_CLI"; do
    [ -x "$tool" ] || { echo "missing: $tool (build both with scripts/test.sh)" >&2; exit 1; }
done

WORK=$(mktemp -d)
# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
# shellcheck source=bench/wine_rounds.sh
source "$ROOT/bench/wine_rounds.sh"
start_wine_server "$WINDOWS_BUILD"
SERVER_PIDS=()
trap 'for pid in "${SERVER_PIDS[@]}"; do stop_server "$pid"; done; wineserver -k; rm -rf "$WORK"' EXIT

PORT=$(free_udp_port 127.0.0.11)
HOSTS=()
for ((i = 1; i <= GATEWAYS; i++)); do
    mkdir -p "$WORK/gateway$i"
    start_tftpd "$WORK/gateway$i" "127.0.0.$((10 + i))" "$PORT"
    SERVER_PIDS+=("$TFTPD_PID")
    HOSTS+=("127.0.0.$((10 + i))")
done
head -c 33000000 /dev/urandom >"$WORK/file.bin"
"$ROOT/scripts/make-sample-firmware.sh" "$WORK/firmware.bin"
cp "$("$LINUX_CLI" pack --type firmware "$WORK/firmware.bin")" "$WORK/expected.img"

CASES=(put put-blksize fleet)
for ((round = 1; round <= ROUNDS; round++)); do
    for system in linux windows; do
        cli=(wine "$WINDOWS_CLI")
        [ "$system" = linux ] && cli=("$LINUX_CLI")
        rm -f "$WORK"/gateway*/*
        timed "put.$system" "${cli[@]}" put --port "$PORT" 127.0.0.11 "$WORK/file.bin"
        same "$WORK/file.bin" "$WORK/gateway1/file.bin"
        timed "put-blksize.$system" "${cli[@]}" put --port "$PORT" --blksize 65464 127.0.0.11 \
            "$WORK/file.bin"
        same "$WORK/file.bin" "$WORK/gateway1/file.bin"
        timed "fleet.$system" "${cli[@]}" upgrade --port "$PORT" --type firmware "${HOSTS[@]}" \
            "$WORK/firmware.bin"
        for ((i = 1; i <= GATEWAYS; i++)); do
            same "$WORK/expected.img" "$WORK/gateway$i/GATEFIRM.BIN"
        done
    done
done

# shellcheck source=bench/median.sh
source "$ROOT/bench/median.sh"
# Column COLUMN of both records, as the ratio windows/linux of each round.
ratios() { paste "$WORK/$1.windows" "$WORK/$1.linux" | awk -v c="$2" '{ printf "%.3f\n", $c / $(c + 2) }'; }

echo "median of $ROUNDS rounds; ratio = Windows under Wine / Linux"
printf '%-12s %10s %10s %8s   %10s %10s %8s\n' case "wall Linux" "Windows" ratio "cpu Linux" "Windows" ratio
for name in "${CASES[@]}"; do
    printf '%-12s %10s %10s %8s   %10s %10s %8s\n' "$name" \
        "$(cut -d' ' -f1 "$WORK/$name.linux" | median)" "$(cut -d' ' -f1 "$WORK/$name.windows" | median)" \
        "$(ratios "$name" 1 | median)" \
        "$(cut -d' ' -f2 "$WORK/$name.linux" | median)" "$(cut -d' ' -f2 "$WORK/$name.windows" | median)" \
        "$(ratios "$name" 2 | median)"
done
