#!/usr/bin/env bash
# Installs the Windows installer silently under Wine into a folder of its own, checks that every
# program of the ZIP beside it is there, uninstalls it silently and checks that they are gone.
# Runs in the Wine prefix and server that scripts/windows.sh started (WINEPREFIX set).
# Usage: scripts/windows-package-check.sh BUILD_DIR
set -euo pipefail

BUILD=$(realpath "$1")
: "${WINEPREFIX:?run from scripts/windows.sh, which sets up Wine}"
installer=$(ls "$BUILD"/voipupgrade-*-win64-setup.exe)
zip=${installer%-setup.exe}.zip
target='C:\voipupgrade-package-check'
target_unix=$WINEPREFIX/drive_c/voipupgrade-package-check
rm -rf "$target_unix"

# The programs as the ZIP holds them, relative to its top folder.
mapfile -t programs < <(unzip -Z1 "$zip" | grep '\.exe$' | cut -d/ -f2-)
[ ${#programs[@]} -gt 0 ] || { echo "no programs in $zip"; exit 1; }

fail() {
    echo "package check: $*"
    exit 1
}

# /D must come last and unquoted, as NSIS reads it.
wine "$installer" /S "/D=$target" </dev/null
for program in "${programs[@]}"; do
    [ -f "$target_unix/$program" ] || fail "$program was not installed"
done

# _?= runs the uninstaller in place and waits for it, instead of a copy that returns at once; it
# cannot remove itself then, so only the programs must be gone.
wine "$target_unix/Uninstall.exe" /S "_?=$target" </dev/null
for program in "${programs[@]}"; do
    [ ! -e "$target_unix/$program" ] || fail "$program is still there after the uninstall"
done
rm -rf "$target_unix"
echo "package check: ${programs[*]} installed and uninstalled"
