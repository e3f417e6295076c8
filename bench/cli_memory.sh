#!/usr/bin/env bash
# The peak memory of the command line: `--version` alone, and a 33,000,000-byte upload (`put`) to
# in.tftpd on loopback, as medians of several rounds, each also against a second build when one is
# given, run side by side. Usage: bench/cli_memory.sh [ROUNDS [BUILD_DIR [OTHER_BUILD_DIR]]]
# (run as root: in.tftpd needs it)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ROUNDS=${1:-5}
BUILDS=("${2:-$ROOT/build}")
[ -n "${3:-}" ] && BUILDS+=("$3")

for build in "${BUILDS[@]}"; do
    [ -x "$build/cli/voipupgrade-cli" ] || { echo "missing: $build/cli/voipupgrade-cli" >&2; exit 1; }
done

WORK=$(mktemp -d)
mkdir "$WORK/gateway"
# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
trap 'stop_tftpd; rm -rf "$WORK"' EXIT
start_tftpd "$WORK/gateway"
head -c 33000000 /dev/urandom >"$WORK/file.bin"

# Runs the command line under /usr/bin/time; appends its peak memory in KiB to the record NAME.
peak() {
    local name=$1
    shift
    /usr/bin/time -f "%M" -o "$WORK/time" "$@" >/dev/null
    cat "$WORK/time" >>"$WORK/$name"
}

for ((round = 1; round <= ROUNDS; round++)); do
    for index in "${!BUILDS[@]}"; do
        cli=${BUILDS[$index]}/cli/voipupgrade-cli
        peak "version.$index" "$cli" --version
        rm -f "$WORK/gateway/"*
        peak "put.$index" "$cli" put --port "$TFTPD_PORT" 127.0.0.1 "$WORK/file.bin"
        cmp -s "$WORK/gateway/file.bin" "$WORK/file.bin" || { echo "file not delivered" >&2; exit 1; }
    done
done

# shellcheck source=bench/median.sh
source "$ROOT/bench/median.sh"

echo "peak memory in KiB, median of $ROUNDS rounds:"
for index in "${!BUILDS[@]}"; do
    printf '  %-50s --version %6s   put 33,000,000 bytes %6s\n' "${BUILDS[$index]}" \
        "$(median <"$WORK/version.$index")" "$(median <"$WORK/put.$index")"
done
