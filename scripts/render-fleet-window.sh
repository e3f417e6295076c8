#!/usr/bin/env bash
# Renders the fleet window in the middle of a run against scripted gateways on loopback (some
# complete, some sending part way, one failed): the Qt window offscreen into
# docs/fleet-window-qt.png, or with --windows the Win32 window under Wine into
# docs/fleet-window-win32.png. The Win32 window is cross-built as scripts/windows.sh builds it, in
# WINDOWS_BUILD_DIR, and runs in a Wine prefix of its own there with Wine's x11 driver on a
# display of Xvfb, as on a desktop (the tests' prefix has the null driver, without a display). Its
# gateways run natively, in a program of the Linux build.
# Usage: scripts/render-fleet-window.sh [BUILD_DIR]
#        scripts/render-fleet-window.sh --windows [BUILD_DIR [WINDOWS_BUILD_DIR]]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Wine desktop's display: the script runs again under Xvfb, at a free display number.
if [ "${1:-}" = --windows ] && [ -z "${VOIP_PICTURE_DISPLAY:-}" ]; then
    "$ROOT/scripts/install-packages.sh" xvfb xauth fonts-wine
    VOIP_PICTURE_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

WINDOWS=false
if [ "${1:-}" = --windows ]; then
    WINDOWS=true
    shift
fi
LINUX_BUILD=${1:-$ROOT/build}

"$ROOT/scripts/setup.sh" --packages-only
cmake -S "$ROOT" -B "$LINUX_BUILD" -G Ninja -DVOIP_BUILD_TESTS=ON -DVOIP_BUILD_BENCHMARKS=ON \
    >/dev/null

if ! $WINDOWS; then
    cmake --build "$LINUX_BUILD" -j "$(nproc)" --target fleet_window_picture
    QT_QPA_PLATFORM=offscreen "$LINUX_BUILD/bench/fleet_window_picture" \
        "$ROOT/docs/fleet-window-qt.png"
    exit 0
fi

cmake --build "$LINUX_BUILD" -j "$(nproc)" --target fleet_picture_gateways
BUILD=$(realpath -m "${2:-$ROOT/build-windows}")
# shellcheck source=scripts/windows-build.sh
source "$ROOT/scripts/windows-build.sh"
configure_windows_build
cmake --build "$BUILD" -j "$JOBS" --target fleet_window_picture_win32

start_wine "$BUILD/wine-picture" x11
# Debian's Wine does not look for its own fonts where fonts-wine puts them; the prefix's font
# folder is read by every Wine, and the caption's buttons need Marlett.
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
# Xvfb has no window manager: Wine draws the window's frame and caption itself, as Windows does.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f </dev/null >/dev/null 2>&1
coproc GATEWAYS { exec "$LINUX_BUILD/bench/fleet_picture_gateways"; }
trap 'kill "$GATEWAYS_PID" 2>/dev/null; wineserver -k' EXIT
# They print their port once all of them listen, and end at once when no port was free.
read -r PORT <&"${GATEWAYS[0]}"
wine "$BUILD/bench/fleet_window_picture_win32.exe" "$PORT" \
    "$(winepath -w "$ROOT/docs/fleet-window-win32.png")" </dev/null
