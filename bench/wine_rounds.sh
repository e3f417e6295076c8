# What the benchmarks of the Windows programs share. Source this file with WORK set to a scratch
# folder, then
#   start_wine_server WINDOWS_BUILD  uses the Wine prefix of scripts/windows.sh in that build
#                                    folder (made when missing), with its server kept running so
#                                    that no round pays for Wine's start-up; `wineserver -k` ends it
#   timed RECORD COMMAND...          runs COMMAND under /usr/bin/time and appends "wall cpu" (cpu =
#                                    user + system of COMMAND, Wine's server not counted) to the
#                                    file RECORD in WORK; a failure shows COMMAND's standard output
#                                    and ends the benchmark
#   same EXPECTED DELIVERED          ends the benchmark unless both files are the same byte for byte

start_wine_server() {
    export WINEPREFIX=$1/wine WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    # The server works in the prefix, which must stand before Wine fills it in.
    mkdir -p "$WINEPREFIX"
    wineserver -k 2>/dev/null || true
    wineserver -p
    wineboot -i </dev/null >/dev/null 2>&1
}

timed() {
    local record=$1
    shift
    /usr/bin/time -f "%e %U %S" -o "$WORK/time" "$@" >"$WORK/out" ||
        { cat "$WORK/out" >&2; exit 1; }
    awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$WORK/time" >>"$WORK/$record"
}

same() { cmp -s "$1" "$2" || { echo "not delivered byte for byte: $2" >&2; exit 1; }; }
