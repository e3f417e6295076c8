#!/usr/bin/env bash
# The fleet window with a thousand rows (bench/fleet_window_rows.cpp, Qt offscreen): the longest
# turn of the window's loop while the rows are pasted, added, all drawn again as during a run,
# scrolled to the end, and all selected and removed. Prints, for each step, the median and the
# worst of the rounds, and the load of the machine before the first round and after the last.
# With --windows the same steps on the Win32 window (bench/fleet_window_rows_win32.cpp) of the
# cross build in WINDOWS_BUILD_DIR, under Wine in a prefix of its own there with the null graphics
# driver, as the Windows tests run.
# Usage: bench/fleet_window_rows.sh [ROUNDS [BUILD_DIR [ROWS]]]
#        bench/fleet_window_rows.sh --windows [ROUNDS [WINDOWS_BUILD_DIR [ROWS]]]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WINDOWS=false
if [ "${1:-}" = --windows ]; then
    WINDOWS=true
    shift
fi
ROUNDS=${1:-5}
ROWS=${3:-1000}
if $WINDOWS; then
    BUILD=$(realpath -m "${2:-$ROOT/build-windows}")
    PROGRAM=$BUILD/bench/fleet_window_rows_win32.exe
    TARGET=fleet_window_rows_win32
else
    BUILD=${2:-$ROOT/build}
    PROGRAM=$BUILD/bench/fleet_window_rows
    TARGET=fleet_window_rows
fi

[ -f "$PROGRAM" ] || { echo "missing: $PROGRAM (build the target $TARGET)" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# shellcheck source=bench/median.sh
source "$ROOT/bench/median.sh"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
if $WINDOWS; then
    # shellcheck source=scripts/windows-build.sh
    source "$ROOT/scripts/windows-build.sh"
    start_wine "$BUILD/wine-rows" null
    trap 'wineserver -k; rm -rf "$WORK"' EXIT
    RUN=(wine "$PROGRAM")
else
    RUN=(env QT_QPA_PLATFORM=offscreen "$PROGRAM")
fi
for ((round = 1; round <= ROUNDS; round++)); do
    "${RUN[@]}" "$ROWS" </dev/null >>"$WORK/steps" 2>"$WORK/err" ||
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
