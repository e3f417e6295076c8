#!/usr/bin/env bash
# Unpacks atftpd, the TFTP server that grants windowsize, into a folder of the project for the tests
# and benchmarks to run. It is never installed: its package conflicts with tftpd-hpa, and
# installing it would remove in.tftpd. Does nothing when it is there already.
# Usage: scripts/fetch-atftpd.sh [FOLDER]   (default .cache/atftpd; the server is FOLDER/usr/sbin/atftpd)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
DEST=${1:-$ROOT/.cache/atftpd}
[ -x "$DEST/usr/sbin/atftpd" ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
WORK=$(mktemp -d)
chmod 755 "$WORK"
trap 'rm -rf "$WORK"' EXIT
# The package lists of a fresh machine may not name it yet.
if ! (cd "$WORK" && apt-get download -qq atftpd 2>/dev/null); then
    "${sudo[@]}" apt-get update -qq
    (cd "$WORK" && apt-get download -qq atftpd)
fi
mkdir -p "$DEST"
dpkg-deb -x "$WORK"/atftpd_*.deb "$DEST"
echo "atftpd unpacked into $DEST"
