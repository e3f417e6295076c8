#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need (only those missing),
# unpacks the atftpd server for the tests, then configures and builds everything.
# Usage: scripts/setup.sh [BUILD_DIR [extra CMake arguments...]]
#        scripts/setup.sh --packages-only
#        scripts/setup.sh --demo BUILD_DIR   only what the demo needs: its packages, and a Release
#                                            build of the four programs without tests,
#                                            benchmarks or the dialog renderer
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The four programs and the demo's stand-in gateway.
DEMO_PACKAGES=(
    build-essential cmake ninja-build pkg-config libcli11-dev nlohmann-json3-dev
    qt6-base-dev libgl-dev fonts-dejavu-core tftpd-hpa python3
)
# The tests, the benchmarks, and the programs they run or compare with.
PACKAGES=(
    "${DEMO_PACKAGES[@]}"
    clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
    tftp-hpa busybox curl hyperfine ncompress gzip time strace procps
    xvfb xauth scdoc
    atftp libwrap0 libpcre2-8-0
    iproute2 ansible-core openssh-server python3-apt python3-voluptuous yamllint pycodestyle pylint
)
DEMO_TARGETS=(voipupgrade voipupgrade-client voipupgrade-fleet voipupgrade-cli)

configure() {
    cmake -S "$ROOT" -B "$@" -G Ninja >/dev/null
}

case "${1:-}" in
--packages-only)
    "$ROOT/scripts/install-packages.sh" "${PACKAGES[@]}"
    "$ROOT/scripts/fetch-atftpd.sh"
    ;;
--demo)
    "$ROOT/scripts/install-packages.sh" "${DEMO_PACKAGES[@]}"
    configure "${2:?usage: setup.sh --demo BUILD_DIR}" -DCMAKE_BUILD_TYPE=Release \
        -DVOIP_BUILD_TESTS=OFF -DVOIP_BUILD_BENCHMARKS=OFF -DVOIP_BUILD_RENDERER=OFF
    cmake --build "$2" -j "$(nproc)" --target "${DEMO_TARGETS[@]}"
    ;;
*)
    "$ROOT/scripts/install-packages.sh" "${PACKAGES[@]}"
    "$ROOT/scripts/fetch-atftpd.sh"
    configure "${1:-$ROOT/build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${@:2}"
    cmake --build "${1:-$ROOT/build}" -j "$(nproc)"
    ;;
esac
