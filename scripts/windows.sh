#!/usr/bin/env bash
# Cross-builds the Windows programs on Debian with mingw-w64, runs their tests under Wine, and
# packs them into an installer and a ZIP; prints the installer's path last.
# Everything it makes stays in the build folder: the mingw builds of GoogleTest, the prefix that
# the cross build finds its libraries in, and the Wine prefix the tests run in.
# Usage: scripts/windows.sh [BUILD_DIR]   (VOIP_JOBS sets the parallel jobs, all cores otherwise)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(realpath -m "${1:-$ROOT/build-windows}")
PREFIX=$BUILD/prefix
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
JOBS=${VOIP_JOBS:-$(nproc)}
# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"

# The -posix compilers: the win32 thread model has no std::thread.
PACKAGES=(
    cmake ninja-build libgtest-dev libcli11-dev nlohmann-json3-dev
    g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 icoutils nsis unzip
)
"$ROOT/scripts/install-packages.sh" "${PACKAGES[@]}"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# The header-only libraries are the build machine's own; the toolchain searches its own root only,
# so they are offered through a prefix of links.
link_headers() {
    mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
    ln -sfn /usr/include/CLI "$PREFIX/include/CLI"
    ln -sfn /usr/include/nlohmann "$PREFIX/include/nlohmann"
    ln -sfn /usr/share/cmake/CLI11 "$PREFIX/share/cmake/CLI11"
    ln -sfn /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/nlohmann_json"
}

# Debian ships GoogleTest as sources; built once for mingw.
build_googletest() {
    [ -f "$PREFIX/lib/cmake/GTest/GTestConfig.cmake" ] && return 0
    cmake -S /usr/src/googletest -B "$BUILD/googletest" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" "${launcher[@]}" >/dev/null
    cmake --build "$BUILD/googletest" -j "$JOBS"
    cmake --install "$BUILD/googletest" >/dev/null
}

# One Wine server for the whole run, so that a test does not start Wine anew (2 s each); one left
# over from a run that was stopped goes first. Wine's services start with it and live as long as
# it does: they get none of this script's streams, or a test's output would never end while they
# held it open.
start_wine() {
    export WINEPREFIX=$BUILD/wine WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    # The server works in the prefix, which must stand before Wine fills it in.
    mkdir -p "$WINEPREFIX"
    wineserver -k 2>/dev/null || true
    wineserver -p
    wineboot -i </dev/null >/dev/null 2>&1
    # The dialogs' tests make and drive real windows in-process; Wine's null graphics driver gives
    # them a desktop without any display.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
}

# The tests that need a real TFTP server find in.tftpd on the Linux side, on a loopback port,
# serving a folder inside the build folder; they are told its port and that folder's Windows
# path, and skip without them.
start_test_server() {
    rm -rf "$BUILD/tftp-root"
    mkdir -p "$BUILD/tftp-root"
    start_tftpd "$BUILD/tftp-root"
    export VOIPUPGRADE_TEST_TFTP_PORT=$TFTPD_PORT
    # Wine's drive Z: is the root of the Linux file system.
    local folder=$BUILD/tftp-root
    export VOIPUPGRADE_TEST_TFTP_FOLDER="Z:${folder//\//\\}"
}

link_headers
build_googletest
start_wine
trap 'stop_tftpd; wineserver -k' EXIT
start_test_server
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOIP_WERROR=ON \
    -DVOIP_BUILD_GUI=ON -DVOIP_BUILD_RENDERER=ON -DVOIP_BUILD_BENCHMARKS=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v wine)" \
    -DCLI11_DIR="$PREFIX/share/cmake/CLI11" -Dnlohmann_json_DIR="$PREFIX/share/cmake/nlohmann_json" \
    -DGTest_DIR="$PREFIX/lib/cmake/GTest" "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j "$JOBS"
# A test that hangs under Wine fails at the bound instead of holding the run up. Under a loaded
# machine Wine has now and then ended an LZW test's process at its start, before the test printed
# anything, a case that then passed alone every time: a failed test runs once more, and one that
# fails twice fails the stage.
ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure --timeout 120 --repeat until-pass:2
# The installer and the ZIP, the installer tried out under Wine; its path is the last line.
(cd "$BUILD" && cpack >/dev/null)
"$ROOT/scripts/windows-package-check.sh" "$BUILD"
ls "$BUILD"/voipupgrade-*-win64-setup.exe
