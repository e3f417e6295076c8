#!/usr/bin/env bash
# The fleet window against the command line over the same hundred gateways: a hundred in.tftpd on
# 127.0.0.101 to 127.0.0.200 at one port, at idle priority as the machines of their own that they
# stand for, all upgraded at once with one firmware file, by the Qt
# window offscreen (bench/fleet_window_run.cpp, Start clicked as the operator clicks it) and by
# voipupgrade-cli upgrade, in alternating rounds. Prints the medians of wall time, CPU time and
# peak memory of each, the window's over the command line's, and the longest the window's loop
# went without a turn while the hundred ran (the goal is under 50 ms), apart from the turn of the
# Start click, which starts them all and is told on its own. Every gateway must hold the
# exact image after every run.
# Usage: bench/fleet_window.sh [ROUNDS [BUILD_DIR]]   (run as root: in.tftpd needs it)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ROUNDS=${1:-3}
BUILD=${2:-$ROOT/build}
CLI=$BUILD/cli/voipupgrade-cli
WINDOW=$BUILD/bench/fleet_window_run
GATEWAYS=100

for tool in /usr/sbin/in.tftpd /usr/bin/time "$CLI" "$WINDOW"; do
    [ -x "$tool" ] || { echo "missing: $tool (build the targets voipupgrade-cli and fleet_window_run)" >&2; exit 1; }
done

WORK=$(mktemp -d)
# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
SERVER_PIDS=()
cleanup() {
    local pid
    for pid in "${SERVER_PIDS[@]}"; do stop_server "$pid"; done
    rm -rf "$WORK"
}
trap cleanup EXIT

PORT=$(free_udp_port 127.0.0.101)
HOSTS=()
for ((i = 1; i <= GATEWAYS; i++)); do
    mkdir -p "$WORK/gateway$i"
    start_tftpd "$WORK/gateway$i" "127.0.0.$((100 + i))" "$PORT"
    SERVER_PIDS+=("$TFTPD_PID")
    # Gateways are machines of their own: here they run only when the two programs leave a core
    # free (their children inherit that), or the window's loop would be measured waiting behind a
    # hundred server processes on the same cores rather than for its own work.
    chrt --idle -p 0 "$TFTPD_PID"
    HOSTS+=("127.0.0.$((100 + i))")
done
printf '%s\n' "${HOSTS[@]}" >"$WORK/hosts.txt"

FIRMWARE=$WORK/firmware.bin
"$ROOT/scripts/make-sample-firmware.sh" "$FIRMWARE"
cp "$("$CLI" pack --type firmware "$FIRMWARE")" "$WORK/expected.img"

# Each gateway holds the exact image, and nothing is left for the next run.
check_gateways() {
    for ((i = 1; i <= GATEWAYS; i++)); do
        cmp -s "$WORK/expected.img" "$WORK/gateway$i/GATEFIRM.BIN" ||
            { echo "$1: gateway $i: wrong image" >&2; exit 1; }
    done
    rm -f "$WORK"/gateway*/GATEFIRM.BIN
}

# "WALL CPU PEAK_KIB" of the run in the file "time".
run_times() {
    awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$WORK/time"
}

run_window() {
    rm -rf "$WORK/window"
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" \
        "$WINDOW" "$WORK/window" "$PORT" "$WORK/hosts.txt" "$FIRMWARE" >"$WORK/out" 2>&1 ||
        { cat "$WORK/out" >&2; exit 1; }
    check_gateways window
    run_times >>"$WORK/window.times"
    awk '/^longest_gap_ms/ { print $2 " " $4 }' "$WORK/out" >>"$WORK/window.gaps"
    awk '/^start_click_ms/ { print $2 " " $4 }' "$WORK/out" >>"$WORK/window.clicks"
}

# As many at once as the window runs, so that both have the hundred under way together.
run_cli() {
    /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" \
        "$CLI" upgrade --type firmware "${HOSTS[@]}" "$FIRMWARE" --port "$PORT" \
        --parallel "$GATEWAYS" >"$WORK/out" 2>&1 || { cat "$WORK/out" >&2; exit 1; }
    check_gateways cli
    run_times >>"$WORK/cli.times"
}

# shellcheck source=bench/median.sh
source "$ROOT/bench/median.sh"

for ((round = 1; round <= ROUNDS; round++)); do
    run_window
    run_cli
done

column_median() { cut -d' ' -f"$1" "$WORK/$2.times" | median; }

echo "$GATEWAYS gateways at once, image $(stat -c %s "$WORK/expected.img") bytes; medians of $ROUNDS rounds"
printf '%-8s %8s %8s %10s\n' run wall_s cpu_s peak_KiB
for name in window cli; do
    printf '%-8s %8s %8s %10s\n' "$name" "$(column_median 1 "$name")" "$(column_median 2 "$name")" \
        "$(column_median 3 "$name")"
done
awk -v wc="$(column_median 2 window)" -v cc="$(column_median 2 cli)" \
    -v wm="$(column_median 3 window)" -v cm="$(column_median 3 cli)" \
    'BEGIN { printf "window / cli: cpu %.2f, peak memory %.2f\n", wc / cc, wm / cm }'
echo "window's longest loop gap while the run stood, ms: median $(cut -d' ' -f1 "$WORK/window.gaps" | median)," \
    "worst $(cut -d' ' -f1 "$WORK/window.gaps" | sort -g | tail -1)"
echo "each round, gap ms/the loop's own CPU ms in it: $(tr ' \n' '/ ' <"$WORK/window.gaps")"
echo "the turn of the Start click itself (all the gateways started), each round, ms/CPU ms:" \
    "$(tr ' \n' '/ ' <"$WORK/window.clicks")"
