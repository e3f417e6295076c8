#!/usr/bin/env bash
# Installs the Windows installer silently under Wine into a folder of its own, checks that every
# program of the ZIP beside it is there and that each desktop program has its Start menu entry,
# uninstalls it silently and checks that they are gone.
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

# A program left out of the build would be left out of the ZIP too, and pass every check below.
for program in voipupgrade voipupgrade-client voipupgrade-fleet voipupgrade-cli; do
    [[ " ${programs[*]} " == *" bin/$program.exe "* ]] || fail "$program.exe is not in $zip"
done
# The Start menu entries by the names the menu shows; the installer puts them into the menu of
# every user when it runs as an administrator, else into the current user's.
entries=("VOIP Upgrade" "VOIP TFTP Client Utility" "VOIP Upgrade - Many Gateways")
start_menu_entry() {
    find "$WINEPREFIX/drive_c" -path "*/Start Menu/Programs/VOIP Upgrade/$1.lnk" -print -quit
}

# /D must come last and unquoted, as NSIS reads it.
wine "$installer" /S "/D=$target" </dev/null
for program in "${programs[@]}"; do
    [ -f "$target_unix/$program" ] || fail "$program was not installed"
done
for entry in "${entries[@]}"; do
    [ -n "$(start_menu_entry "$entry")" ] || fail "no Start menu entry \"$entry\""
done

# _?= runs the uninstaller in place and waits for it, instead of a copy that returns at once; it
# cannot remove itself then, so only the programs must be gone.
wine "$target_unix/Uninstall.exe" /S "_?=$target" </dev/null
for program in "${programs[@]}"; do
    [ ! -e "$target_unix/$program" ] || fail "$program is still there after the uninstall"
done
for entry in "${entries[@]}"; do
    [ -z "$(start_menu_entry "$entry")" ] || fail "the Start menu entry \"$entry\" is still there"
done
rm -rf "$target_unix"
echo "package check: ${programs[*]} and ${#entries[@]} Start menu entries installed and uninstalled"
