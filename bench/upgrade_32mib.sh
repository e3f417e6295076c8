#!/usr/bin/env bash
# A firmware upgrade of a 32 MiB file to in.tftpd on loopback from the command line, several rounds:
# the time from the start to the write request (the image preparation), the whole upgrade, and the
# peak memory. Usage: bench/upgrade_32mib.sh [ROUNDS] [BUILD_DIR]   (run as root: in.tftpd needs it)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ROUNDS=${1:-5}
BUILD=${2:-$ROOT/build}
CLI=$BUILD/cli/voipupgrade-cli

WORK=$(mktemp -d)
mkdir "$WORK/gateway"
# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
trap 'stop_tftpd; rm -rf "$WORK"' EXIT
start_tftpd "$WORK/gateway"
PORT=$TFTPD_PORT
"$ROOT/bench/make_mixed_file.sh" "$WORK/firmware.bin" 32

for ((round = 1; round <= ROUNDS; round++)); do
    rm -f "$WORK/gateway/"*
    # The write request is the first datagram sent; the preparation is all that comes before it.
    strace -f --seccomp-bpf -ttt -e trace=execve,sendto -o "$WORK/trace" \
        /usr/bin/time -f "%e %M" -o "$WORK/time" \
        "$CLI" upgrade --port "$PORT" --type firmware 127.0.0.1 "$WORK/firmware.bin" >/dev/null
    start=$(grep -m1 'execve(".*voipupgrade-cli' "$WORK/trace" | awk '{print $2}')
    request=$(grep -m1 'sendto(' "$WORK/trace" | awk '{print $2}')
    read -r wall peak <"$WORK/time"
    cmp -s "$WORK/gateway/GATEFIRM.BIN" "$WORK/firmware.~~~" || { echo "image not delivered" >&2; exit 1; }
    echo "$start $request $wall $peak" >>"$WORK/samples"
done

python3 - "$WORK/samples" "$(stat -c %s "$WORK/firmware.~~~")" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
prep = statistics.median(float(r[1]) - float(r[0]) for r in rows)
wall = statistics.median(float(r[2]) for r in rows)
peak = int(statistics.median(int(r[3]) for r in rows))
print(f"32 MiB firmware file, image of {sys.argv[2]} bytes, median of {len(rows)} rounds:")
print(f"  start to write request (preparation): {prep:.3f} s")
print(f"  whole upgrade:                        {wall:.2f} s")
print(f"  peak memory:                          {peak} KiB")
PY
