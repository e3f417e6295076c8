#!/usr/bin/env bash
# Two builds of the command line side by side against in.tftpd on loopback, in alternating rounds:
# a 33,000,000-byte upload (`put`) plain and with --blksize 65464, its download (`get`), and a
# firmware upgrade of 32 MiB. Prints the medians of wall and CPU time (user + system) of each build
# and the median of the ratios OTHER/BUILD, round by round (below 1.0: OTHER is faster or cheaper).
# Usage: bench/cli_builds.sh ROUNDS BUILD_DIR OTHER_BUILD_DIR   (run as root: in.tftpd needs it)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -eq 3 ] || { echo "usage: $0 ROUNDS BUILD_DIR OTHER_BUILD_DIR" >&2; exit 2; }
ROUNDS=$1
BUILDS=("$2" "$3")
for build in "${BUILDS[@]}"; do
    [ -x "$build/cli/voipupgrade-cli" ] || { echo "missing: $build/cli/voipupgrade-cli" >&2; exit 1; }
done

WORK=$(mktemp -d)
mkdir "$WORK/gateway" "$WORK/fetched"
# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
trap 'stop_tftpd; rm -rf "$WORK"' EXIT
start_tftpd "$WORK/gateway"
head -c 33000000 /dev/urandom >"$WORK/file.bin"
"$ROOT/bench/make_mixed_file.sh" "$WORK/firmware.bin" 32

# Runs one transfer under /usr/bin/time; appends "wall cpu" to the record NAME.INDEX.
timed() {
    local record=$1
    shift
    /usr/bin/time -f "%e %U %S" -o "$WORK/time" "$@" >/dev/null
    awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$WORK/time" >>"$WORK/$record"
}

# The same check for every build: a transfer that did not arrive byte for byte is no figure.
same() { cmp -s "$1" "$2" || { echo "not delivered byte for byte: $2" >&2; exit 1; }; }

CASES=(put put-blksize get upgrade)
for ((round = 1; round <= ROUNDS; round++)); do
    for index in 0 1; do
        cli=${BUILDS[$index]}/cli/voipupgrade-cli
        rm -f "$WORK/gateway/"* "$WORK/fetched/"*
        timed "put.$index" "$cli" put --port "$TFTPD_PORT" 127.0.0.1 "$WORK/file.bin"
        same "$WORK/file.bin" "$WORK/gateway/file.bin"
        timed "put-blksize.$index" "$cli" put --port "$TFTPD_PORT" --blksize 65464 127.0.0.1 \
            "$WORK/file.bin"
        same "$WORK/file.bin" "$WORK/gateway/file.bin"
        timed "get.$index" "$cli" get --port "$TFTPD_PORT" 127.0.0.1 file.bin "$WORK/fetched"
        same "$WORK/file.bin" "$WORK/fetched/file.bin"
        timed "upgrade.$index" "$cli" upgrade --port "$TFTPD_PORT" --type firmware 127.0.0.1 \
            "$WORK/firmware.bin"
        same "$WORK/firmware.~~~" "$WORK/gateway/GATEFIRM.BIN"
    done
done

# shellcheck source=bench/median.sh
source "$ROOT/bench/median.sh"
# Column COLUMN of both records, as the ratio OTHER/BUILD of each round.
ratios() { paste "$WORK/$1.1" "$WORK/$1.0" | awk -v c="$2" '{ printf "%.3f\n", $c / $(c + 2) }'; }

echo "median of $ROUNDS rounds; BUILD = ${BUILDS[0]}, OTHER = ${BUILDS[1]}"
printf '%-12s %10s %10s %8s   %10s %10s %8s\n' case "wall BUILD" "OTHER" ratio "cpu BUILD" "OTHER" ratio
for name in "${CASES[@]}"; do
    printf '%-12s %10s %10s %8s   %10s %10s %8s\n' "$name" \
        "$(cut -d' ' -f1 "$WORK/$name.0" | median)" "$(cut -d' ' -f1 "$WORK/$name.1" | median)" \
        "$(ratios "$name" 1 | median)" \
        "$(cut -d' ' -f2 "$WORK/$name.0" | median)" "$(cut -d' ' -f2 "$WORK/$name.1" | median)" \
        "$(ratios "$name" 2 | median)"
done
