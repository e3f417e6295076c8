#!/usr/bin/env bash
# Builds the Debian package of the four programs in build-package/ (a Release build without
# tests, benchmarks or the dialog renderer) and prints the package's path as its last line.
# Usage: scripts/package.sh
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build-package

# dpkg-dev gives dpkg-shlibdeps (the package's dependencies) and dpkg-buildflags; scdoc the
# manual pages; bash-completion the folder its completions are loaded from.
"$ROOT/scripts/install-packages.sh" build-essential cmake ninja-build pkg-config qt6-base-dev \
    libgl-dev dpkg-dev scdoc bash-completion file

# Debian's hardening flags (fortified functions, stack protector, full RELRO, PIE), as a package
# built by Debian's own tools would have them. Warnings stay warnings: a user's build must not
# stop on a newer compiler's new warning.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DVOIP_BUILD_TESTS=OFF -DVOIP_BUILD_BENCHMARKS=OFF -DVOIP_BUILD_RENDERER=OFF \
    -DVOIP_BUILD_GUI=ON -DVOIP_WERROR=OFF --no-warn-unused-cli >/dev/null
cmake --build "$BUILD" -j 2

# The manual pages are part of the package: without scdoc they would be left out quietly.
for page in voipupgrade voipupgrade-client voipupgrade-fleet voipupgrade-cli; do
    [ -f "$BUILD/man/$page.1.gz" ] || { echo "manual page $page(1) was not built" >&2; exit 1; }
done

rm -f "$BUILD"/voipupgrade_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
packages=("$BUILD"/voipupgrade_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || {
    echo "cpack made no single voipupgrade package in $BUILD" >&2
    exit 1
}
echo "${packages[0]}"
