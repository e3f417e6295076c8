#!/usr/bin/env bash
# Cross-builds the Windows programs on Debian with mingw-w64, runs their tests under Wine, and
# packs them into an installer and a ZIP; prints the installer's path last.
# Everything it makes stays in the build folder: the mingw builds of GoogleTest, the prefix that
# the cross build finds its libraries in, and the Wine prefix the tests run in.
# Usage: scripts/windows.sh [BUILD_DIR]   (VOIP_JOBS sets the parallel jobs, all cores otherwise)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(realpath -m "${1:-$ROOT/build-windows}")
# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
# shellcheck source=scripts/windows-build.sh
source "$ROOT/scripts/windows-build.sh"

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

configure_windows_build
# The dialogs' tests make and drive real windows in-process; Wine's null graphics driver gives them
# a desktop without any display.
start_wine "$BUILD/wine" null
trap 'stop_tftpd; wineserver -k' EXIT
start_test_server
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
