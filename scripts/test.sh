#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test twice: once in a normal build with GCC and
# once under AddressSanitizer and UndefinedBehaviorSanitizer built with Clang, so that both
# compilers stay warning-clean (warnings are errors here). Then builds the Debian package, installs it,
# checks it and removes it, runs the Ansible collection's playbook over three sites (network
# namespaces) with that package, cross-builds the Windows programs and runs their tests under
# Wine, and fuzzes.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$ROOT/scripts/setup.sh" "$ROOT/build" -DVOIP_WERROR=ON
"$ROOT/scripts/setup.sh" "$ROOT/build-asan" -DCMAKE_CXX_COMPILER=clang++ -DVOIP_WERROR=ON \
    -DVOIP_SANITIZE=ON -DVOIP_BUILD_BENCHMARKS=OFF

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== Tests (normal build)"
ctest --test-dir "$ROOT/build" --output-on-failure -j 2
echo "== Tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
ctest --test-dir "$ROOT/build-asan" --output-on-failure -j 2
echo "== Debian package: build, install, check, remove"
"$ROOT/scripts/package-check.sh"
echo "== Ansible: the playbook over three sites, each a network namespace with sshd and gateways"
"$ROOT/tests/ansible/sites_test.sh" "$("$ROOT/scripts/package.sh" | tail -n 1)"
echo "== Windows: cross build with mingw-w64, tests under Wine"
"$ROOT/scripts/windows.sh"
"$ROOT/scripts/fuzz.sh" 60
