#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test twice: once in a normal build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$ROOT/scripts/setup.sh" "$ROOT/build"
"$ROOT/scripts/setup.sh" "$ROOT/build-asan" -DVOIP_SANITIZE=ON -DVOIP_BUILD_BENCHMARKS=OFF

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== Tests (normal build)"
ctest --test-dir "$ROOT/build" --output-on-failure -j 2
echo "== Tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
ctest --test-dir "$ROOT/build-asan" --output-on-failure -j 2
"$ROOT/scripts/fuzz.sh" 60
