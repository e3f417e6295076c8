#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh), installs it with apt-get, checks what an
# operator relies on from the installed files (the programs on PATH, the desktop entries, the
# manual pages, bash completion), and removes it again, checking that nothing of it is left.
# Any failing step stops the check with a message. Needs root, or sudo.
# Usage: scripts/package-check.sh
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SUDO=()
[ "$(id -u)" -ne 0 ] && SUDO=(sudo)

fail() {
    echo "package check FAILED: $*" >&2
    exit 1
}

"$ROOT/scripts/install-packages.sh" man-db desktop-file-utils bash-completion

echo "== Building the package"
LOG=$(mktemp)
trap 'rm -f "$LOG"' EXIT
"$ROOT/scripts/package.sh" | tee "$LOG"
DEB=$(tail -n 1 "$LOG")
[ -f "$DEB" ] || fail "scripts/package.sh did not end with the path of a package: $DEB"
VERSION=$(dpkg-deb -f "$DEB" Version)

# Some Debian images keep manual pages out of every installed package (a dpkg path-exclude in
# /etc/dpkg/dpkg.cfg.d/). The check lets this package's pages in for this install only, and says
# so, rather than change the machine's configuration.
DPKG_OPTIONS=()
if grep -qs '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
    echo "dpkg excludes /usr/share/man here ($(grep -ls '^path-exclude.*/usr/share/man' \
        /etc/dpkg/dpkg.cfg.d/* | tr '\n' ' ')); installing this package's pages regardless"
    DPKG_OPTIONS=(-o 'DPkg::Options::=--path-include=/usr/share/man/man1/voipupgrade*')
fi

installed() {
    dpkg-query -W -f='${Status}' voipupgrade 2>/dev/null | grep -q 'install ok installed'
}

remove_package() {
    DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get remove -y -qq voipupgrade
}

if installed; then
    echo "voipupgrade is installed already: removing it, so that the check sees this build's package"
    remove_package
fi

echo "== Installing $DEB"
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq "${DPKG_OPTIONS[@]}" "$DEB"
trap 'rm -f "$LOG"; installed && remove_package' EXIT
installed || fail "apt-get did not install voipupgrade"
mapfile -t FILES < <(dpkg -L voipupgrade)

echo "== Checking the installed package"
for program in voipupgrade voipupgrade-client voipupgrade-fleet voipupgrade-cli; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
    man -w "$program" >/dev/null || fail "man finds no page for $program"
done
version_output=$(voipupgrade-cli --version) || fail "voipupgrade-cli --version failed"
grep -qF "$VERSION" <<<"$version_output" ||
    fail "voipupgrade-cli --version says \"$version_output\", not version $VERSION"
echo "voipupgrade-cli --version: $version_output"
# --help is answered before any window opens, so it works without a display.
voipupgrade-fleet --help | grep -q '^Usage: voipupgrade-fleet' ||
    fail "voipupgrade-fleet --help does not print its usage"
desktop-file-validate /usr/share/applications/voipupgrade.desktop \
    /usr/share/applications/voipupgrade-client.desktop \
    /usr/share/applications/voipupgrade-fleet.desktop || fail "desktop-file-validate"
MANWIDTH=80 man voipupgrade-cli 2>/dev/null | grep -q '^EXIT STATUS' ||
    fail "man voipupgrade-cli does not show the page"
for size in 16 32 48; do
    [ -f "/usr/share/icons/hicolor/${size}x$size/apps/voipupgrade.png" ] || fail "no ${size}px icon"
done

# Completion as an interactive shell gets it: bash-completion loads the file on first use.
words=$(bash -c 'source /usr/share/bash-completion/bash_completion
    _completion_loader voipupgrade-cli
    COMP_WORDS=(voipupgrade-cli upgrade --type "")
    COMP_CWORD=3
    COMP_LINE="voipupgrade-cli upgrade --type "
    COMP_POINT=${#COMP_LINE}
    "$(complete -p voipupgrade-cli | sed "s/.*-F \([^ ]*\) .*/\1/")" voipupgrade-cli "" --type
    echo "${COMPREPLY[*]}"')
[ "$words" = "firmware voice-coders h323-stack" ] ||
    fail "bash completion of --type offers \"$words\""

echo "== Removing the package"
remove_package
installed && fail "voipupgrade is still installed"
for file in "${FILES[@]}"; do
    # Folders shared with other packages (/usr/bin, /usr/share/man/man1, ...) stay, as they should.
    [ -d "$file" ] || [ ! -e "$file" ] || fail "$file is left after removal"
done
hash -r
for program in voipupgrade voipupgrade-client voipupgrade-fleet voipupgrade-cli; do
    ! command -v "$program" >/dev/null || fail "$program is still on PATH after removal"
done
echo "Package check passed: $(basename "$DEB")"
