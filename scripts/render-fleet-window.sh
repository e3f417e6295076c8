#!/usr/bin/env bash
# Renders the Qt fleet window offscreen in the middle of a run into docs/fleet-window-qt.png: some
# gateways complete, some sending part way, one failed, all of them scripted gateways on loopback.
# Usage: scripts/render-fleet-window.sh [BUILD_DIR]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build}

"$ROOT/scripts/setup.sh" --packages-only
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DVOIP_BUILD_TESTS=ON -DVOIP_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target fleet_window_picture
QT_QPA_PLATFORM=offscreen "$BUILD/bench/fleet_window_picture" "$ROOT/docs/fleet-window-qt.png"
