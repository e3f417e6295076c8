# shellcheck shell=bash
# The cross build of the Windows programs with mingw-w64 and the Wine prefixes they run in, for the
# scripts that need them; sourced with ROOT (the source tree) and BUILD (the build folder) set.
# Everything it makes stays in the build folder: the mingw builds of GoogleTest, the prefix that
# the cross build finds its libraries in, and the Wine prefixes. VOIP_JOBS sets the parallel jobs,
# all cores otherwise.

PREFIX=$BUILD/prefix
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
JOBS=${VOIP_JOBS:-$(nproc)}

# The -posix compilers: the win32 thread model has no std::thread.
WINDOWS_PACKAGES=(
    cmake ninja-build libgtest-dev libcli11-dev nlohmann-json3-dev
    g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 icoutils nsis unzip
)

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

# The packages, the libraries and the configured cross build, ready for cmake --build.
configure_windows_build() {
    "$ROOT/scripts/install-packages.sh" "${WINDOWS_PACKAGES[@]}"
    link_headers
    build_googletest
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOIP_WERROR=ON \
        -DVOIP_BUILD_GUI=ON -DVOIP_BUILD_RENDERER=ON -DVOIP_BUILD_BENCHMARKS=ON \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v wine)" \
        -DCLI11_DIR="$PREFIX/share/cmake/CLI11" -Dnlohmann_json_DIR="$PREFIX/share/cmake/nlohmann_json" \
        -DGTest_DIR="$PREFIX/lib/cmake/GTest" "${launcher[@]}" >/dev/null
}

# One Wine server in the prefix WINE_PREFIX for the whole run, with the graphics driver DRIVER
# (null, or x11 on a display), so that a program does not start Wine anew (2 s each); one left
# over from a run that was stopped goes first. Wine's services start with it and live as long as
# it does: they get none of this script's streams, or a test's output would never end while they
# held it open.
start_wine() {
    local prefix=$1 driver=$2
    export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    # The server works in the prefix, which must stand before Wine fills it in.
    mkdir -p "$WINEPREFIX"
    wineserver -k 2>/dev/null || true
    wineserver -p
    wineboot -i </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$driver" /f </dev/null >/dev/null 2>&1
    # A new prefix's desktop came up with wineboot, before its driver was set, and would fail the
    # first window: the server starts again, so that the desktop comes up with the driver, and so
    # do the services, which must again get none of this script's streams.
    wineserver -k
    wineserver -w
    wineserver -p
    wineboot </dev/null >/dev/null 2>&1
}
