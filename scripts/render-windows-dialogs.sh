#!/usr/bin/env bash
# Renders the two Win32 dialog boxes under Wine into docs/, beside the Qt pictures: the upgrade
# dialog during an upgrade and the client utility dialog after a download. Uses the cross build and
# the Wine prefix of scripts/windows.sh, which must have run in BUILD_DIR once.
# Usage: scripts/render-windows-dialogs.sh [BUILD_DIR]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(realpath "${1:-$ROOT/build-windows}")

cmake --build "$BUILD" --target voipupgrade-render-windows-dialogs
export WINEPREFIX=$BUILD/wine WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
wine "$BUILD/app/voipupgrade-render-windows-dialogs.exe" "$(winepath -w "$ROOT/docs")" </dev/null
