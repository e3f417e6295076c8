#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need (only those missing),
# unpacks the atftpd server for the tests, then configures and builds.
# Usage: scripts/setup.sh [BUILD_DIR [extra CMake arguments...]]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PACKAGES=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
    qt6-base-dev libgl-dev fonts-dejavu-core
    tftpd-hpa tftp-hpa busybox curl
    hyperfine ncompress gzip time strace python3 iproute2 procps
    xvfb xauth scdoc
    atftp libwrap0 libpcre2-8-0
)

build() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

"$ROOT/scripts/install-packages.sh" "${PACKAGES[@]}"
"$ROOT/scripts/fetch-atftpd.sh"
if [ "${1:-}" != "--packages-only" ]; then
    build "${1:-$ROOT/build}" "${@:2}"
fi
