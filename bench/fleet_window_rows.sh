#!/usr/bin/env bash
# The fleet window with a thousand rows (bench/fleet_window_rows.cpp, Qt offscreen): the longest
# turn of the window's loop while the rows are pasted, added, all drawn again as during a run,
# scrolled to the end, and all selected and removed. Prints, for each step, the median and the
# worst of the rounds, and the load of the machine before the first round and after the last.
# Usage: bench/fleet_window_rows.sh [ROUNDS [BUILD_DIR [ROWS]]]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ROUNDS=${1:-5}
BUILD=${2:-$ROOT/build}
ROWS=${3:-1000}
PROGRAM=$BUILD/bench/fleet_window_rows

[ -x "$PROGRAM" ] || { echo "missing: $PROGRAM (build the target fleet_window_rows)" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# shellcheck source=bench/median.sh
source "$ROOT/bench/median.sh"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= ROUNDS; round++)); do
    QT_QPA_PLATFORM=offscreen "$PROGRAM" "$ROWS" >>"$WORK/steps" 2>"$WORK/err" ||
        { cat "$WORK/err" >&2; exit 1; }
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "$ROWS rows, $ROUNDS rounds: the longest turn of the loop in each step (5 ms is its timer's period)"
printf '%-18s %10s %9s %13s\n' step median_ms worst_ms step_call_us
awk '!seen[$1]++ { print $1 }' "$WORK/steps" | while read -r step; do
    turns=$(awk -v s="$step" '$1 == s { print $3 }' "$WORK/steps")
    calls=$(awk -v s="$step" '$1 == s { print $7 }' "$WORK/steps")
    printf '%-18s %10s %9s %13s\n' "$step" "$(median <<<"$turns")" \
        "$(sort -g <<<"$turns" | tail -1)" "$(median <<<"$calls")"
done
