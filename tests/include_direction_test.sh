#!/usr/bin/env bash
# The layers depend one way: platform/ includes nothing of the others, image/ only platform/,
# tftp/ nothing of the fleet or the front ends, the fleet nothing of the front ends, the front
# ends nothing of each other, and only the Qt windows of the desktop programs (app/qt/) Qt; the
# dialogs' logic in app/ includes no toolkit, neither Qt nor the Win32 windows (app/win32/).
# Prints every include that points the wrong way and fails when there is one.
set -u
cd "$(dirname "${BASH_SOURCE[0]}")/.."

status=0
forbid() {
    local folder=$1 pattern=$2 found excludes=()
    for excluded in "${@:3}"; do
        excludes+=(--exclude-dir="$excluded")
    done
    found=$(grep -nE "^#include [<\"]($pattern)" -r "$folder" --include='*.h' --include='*.cpp' \
        "${excludes[@]}")
    if [ -n "$found" ]; then
        echo "$folder/ must not include $pattern:"
        echo "$found"
        status=1
    fi
}

forbid platform 'image/|tftp/|fleet/|cli/|app/|Q'
forbid image 'tftp/|fleet/|cli/|app/|Q'
forbid tftp 'fleet/|cli/|app/|Q'
forbid fleet 'cli/|app/|Q'
forbid cli 'app/|Q'
forbid app 'cli/'
forbid app 'app/qt/|app/win32/|Q' qt win32
forbid app/qt 'app/win32/'
forbid app/win32 'app/qt/|Q'
exit "$status"
