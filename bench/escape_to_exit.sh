#!/usr/bin/env bash
# The upgrade program ended by the Esc key half a second after "Start Upgrade", in the middle of
# the compression of a firmware of a few hundred MB: the Qt program (offscreen) and the Win32 one
# (under Wine), ROUNDS times each in alternation. Prints the median time from the key to the
# program's end for each, and how many rounds left a file of the preparation beside the firmware
# (which goes before the next round).
# The drivers are bench/escape_to_exit_qt.cpp and bench/escape_to_exit_win32.cpp, built as
# escape_to_exit in each build (the Windows build with -DVOIP_BUILD_BENCHMARKS=ON).
# Usage: bench/escape_to_exit.sh [ROUNDS [LINUX_BUILD [WINDOWS_BUILD [FIRMWARE_MB]]]]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ROUNDS=${1:-5}
LINUX_DRIVER=${2:-$ROOT/build}/bench/escape_to_exit
WINDOWS_BUILD=$(realpath "${3:-$ROOT/build-windows}")
WINDOWS_DRIVER=$WINDOWS_BUILD/bench/escape_to_exit.exe
FIRMWARE_MB=${4:-300}
for driver in "$LINUX_DRIVER" "$WINDOWS_DRIVER"; do
    [ -x "$driver" ] || { echo "missing: $driver" >&2; exit 1; }
done
# shellcheck source=bench/median.sh
source "$ROOT/bench/median.sh"

# The prefix that scripts/windows.sh made, with its server kept running so that no round pays for
# Wine's start-up; its null graphics driver gives the dialog a desktop without a display.
export WINEPREFIX=$WINDOWS_BUILD/wine WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
wineserver -k 2>/dev/null || true
wineserver -p
wineboot -i </dev/null >/dev/null 2>&1

WORK=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT
# Bytes that hardly compress, as a firmware's mostly do.
mkdir "$WORK/firmware"
head -c $((FIRMWARE_MB * 1024 * 1024)) /dev/urandom >"$WORK/firmware/fw.bin"
WINDOWS_FIRMWARE=$(winepath -w "$WORK/firmware/fw.bin" 2>/dev/null)

# Runs one driver (NAME, then its command) and notes the milliseconds from its key to its end in
# NAME.ms, and a round that left a file beside the firmware in NAME.left.
escape_to_exit() {
    local name=$1
    shift
    local key end
    key=$("$@" | head -n 1)
    end=$(date +%s%N)
    echo $(((end - key) / 1000000)) >>"$WORK/$name.ms"
    if [ "$(ls "$WORK/firmware")" != "fw.bin" ]; then
        echo "$round" >>"$WORK/$name.left"
        find "$WORK/firmware" -mindepth 1 ! -name fw.bin -delete
    fi
}

report() {
    local name=$1 label=$2
    printf '%-16s median %6s ms from Esc to the end; %s of %s rounds left files\n' "$label" \
        "$(median <"$WORK/$name.ms")" "$(wc -l <"$WORK/$name.left")" "$ROUNDS"
}

: >"$WORK/qt.left"
: >"$WORK/win32.left"
for ((round = 1; round <= ROUNDS; ++round)); do
    QT_QPA_PLATFORM=offscreen escape_to_exit qt "$LINUX_DRIVER" "$WORK/firmware/fw.bin"
    escape_to_exit win32 wine "$WINDOWS_DRIVER" "$WINDOWS_FIRMWARE"
done
echo "firmware of $FIRMWARE_MB MB, Esc 0.5 s after Start, $ROUNDS rounds"
report qt "Qt (offscreen)"
report win32 "Win32 (Wine)"
