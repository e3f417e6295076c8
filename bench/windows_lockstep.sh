#!/usr/bin/env bash
# The Windows command line against the least a Windows upload can do, both under one Wine: a
# 33,000,000-byte `put` to in.tftpd on loopback by voipupgrade-cli.exe and by lockstep_put.exe, a
# lock-step client of blocking Winsock calls (bench/lockstep_put.cpp), in alternating rounds.
# Prints the medians of wall and CPU time (user + system of the program; Wine's own server is not
# counted) and the median of the round-by-round ratios CLI/minimal. Every upload must arrive byte
# for byte.
# Usage: bench/windows_lockstep.sh [ROUNDS [WINDOWS_BUILD]]   (run as root: in.tftpd)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ROUNDS=${1:-7}
WINDOWS_BUILD=$(realpath "${2:-$ROOT/build-windows}")
WINDOWS_CLI=$WINDOWS_BUILD/cli/voipupgrade-cli.exe
MINIMAL=$WINDOWS_BUILD/bench/lockstep_put.exe
for tool in /usr/sbin/in.tftpd /usr/bin/time "$WINDOWS_CLI" "$MINIMAL"; do
    [ -e "$tool" ] || { echo "missing: $tool (build it with scripts/windows.sh)" >&2; exit 1; }
done

WORK=$(mktemp -d)
mkdir "$WORK/gateway"
# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
# shellcheck source=bench/wine_rounds.sh
source "$ROOT/bench/wine_rounds.sh"
start_wine_server "$WINDOWS_BUILD"
trap 'stop_tftpd; wineserver -k; rm -rf "$WORK"' EXIT
start_tftpd "$WORK/gateway"
head -c 33000000 /dev/urandom >"$WORK/file.bin"

for ((round = 1; round <= ROUNDS; round++)); do
    rm -f "$WORK/gateway/"*
    timed cli wine "$WINDOWS_CLI" put --port "$TFTPD_PORT" 127.0.0.1 "$WORK/file.bin"
    same "$WORK/file.bin" "$WORK/gateway/file.bin"
    rm -f "$WORK/gateway/"*
    timed minimal wine "$MINIMAL" 127.0.0.1 "$TFTPD_PORT" "$WORK/file.bin"
    same "$WORK/file.bin" "$WORK/gateway/file.bin"
done

# shellcheck source=bench/median.sh
source "$ROOT/bench/median.sh"
# Column COLUMN of both records, as the ratio CLI/minimal of each round.
ratios() { paste "$WORK/cli" "$WORK/minimal" | awk -v c="$1" '{ printf "%.3f\n", $c / $(c + 2) }'; }

echo "median of $ROUNDS rounds; ratio = voipupgrade-cli.exe / lockstep_put.exe, both under Wine"
printf '%-6s %10s %10s %8s   %10s %10s %8s\n' case "wall min." "CLI" ratio "cpu min." "CLI" ratio
printf '%-6s %10s %10s %8s   %10s %10s %8s\n' put \
    "$(cut -d' ' -f1 "$WORK/minimal" | median)" "$(cut -d' ' -f1 "$WORK/cli" | median)" \
    "$(ratios 1 | median)" \
    "$(cut -d' ' -f2 "$WORK/minimal" | median)" "$(cut -d' ' -f2 "$WORK/cli" | median)" \
    "$(ratios 2 | median)"
