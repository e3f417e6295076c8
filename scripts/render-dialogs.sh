#!/usr/bin/env bash
# Renders the two dialogs offscreen into docs/: the upgrade dialog during an upgrade and after a
# completed one, and the client utility dialog. Usage: scripts/render-dialogs.sh [BUILD_DIR]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build}

"$ROOT/scripts/setup.sh" --packages-only
cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target voipupgrade-render-dialogs
QT_QPA_PLATFORM=offscreen "$BUILD/app/voipupgrade-render-dialogs" "$ROOT/docs"
