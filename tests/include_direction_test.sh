#!/usr/bin/env bash
# The layers depend one way: platform/ includes nothing of the others, image/ only platform/,
# tftp/ nothing of the fleet or the front ends, the fleet nothing of the front ends, the two front
# ends nothing of each other, and only the Qt windows of the desktop programs (app/qt/) Qt; the dialogs' logic in
# app/ includes no toolkit.
# Prints every include that points the wrong way and fails when there is one.
set -u
cd "$(dirname "${BASH_SOURCE[0]}")/.."

status=0
forbid() {
    local folder=$1 pattern=$2 excluded=${3:-} found
    found=$(grep -nE "^#include [<\"]($pattern)" -r "$folder" --include='*.h' --include='*.cpp' \
        ${excluded:+--exclude-dir="$excluded"})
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
forbid app 'app/qt/|Q' qt
exit "$status"
