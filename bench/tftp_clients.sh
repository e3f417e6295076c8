#!/usr/bin/env bash
# Uploads one 33,000,000-byte file to in.tftpd on loopback with voipupgrade-cli and with three other
# TFTP clients, in alternating rounds, and prints wall time, CPU time (user + system) and peak memory
# of each, as medians and as ratios to ours.
# Usage: bench/tftp_clients.sh [ROUNDS] [BUILD_DIR]   (run as root: in.tftpd needs it)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ROUNDS=${1:-5}
BUILD=${2:-$ROOT/build}
CLI=$BUILD/cli/voipupgrade-cli
SIZE=33000000

for tool in /usr/sbin/in.tftpd /usr/bin/tftp /usr/bin/busybox /usr/bin/curl /usr/bin/time "$CLI"; do
    [ -x "$tool" ] || { echo "missing: $tool (run scripts/setup.sh)" >&2; exit 1; }
done

WORK=$(mktemp -d)
SERVED=$WORK/served
mkdir "$SERVED"
# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
trap 'stop_tftpd; rm -rf "$WORK"' EXIT
start_tftpd "$SERVED"
PORT=$TFTPD_PORT

FILE=$WORK/upload.bin
head -c "$SIZE" /dev/urandom >"$FILE"

declare -A COMMANDS=(
    [voipupgrade-cli]="$CLI put --port $PORT 127.0.0.1 $FILE"
    [tftp-hpa]="tftp -m octet 127.0.0.1 $PORT -c put $FILE hpa.bin"
    [busybox]="busybox tftp -p -l $FILE -r busybox.bin 127.0.0.1 $PORT"
    [curl]="curl -sS -T $FILE --tftp-no-options --tftp-blksize 512 tftp://127.0.0.1:$PORT/curl.bin"
)
ORDER=(voipupgrade-cli tftp-hpa busybox curl)

for ((round = 1; round <= ROUNDS; round++)); do
    for name in "${ORDER[@]}"; do
        rm -f "$SERVED"/*
        # shellcheck disable=SC2086
        /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" ${COMMANDS[$name]} >/dev/null 2>&1
        read -r wall user sys rss <"$WORK/time"
        received=$(stat -c %s "$SERVED"/* 2>/dev/null | head -n 1)
        [ "$received" = "$SIZE" ] || { echo "$name delivered ${received:-nothing}" >&2; exit 1; }
        echo "$name $wall $user $sys $rss" >>"$WORK/samples"
    done
done

python3 - "$WORK/samples" "$ROUNDS" <<'PY'
import statistics, sys
samples = {}
for line in open(sys.argv[1]):
    name, wall, user, system, rss = line.split()
    samples.setdefault(name, []).append((float(wall), float(user) + float(system), int(rss)))
med = {n: [statistics.median(s[i] for s in v) for i in range(3)] for n, v in samples.items()}
ours = med["voipupgrade-cli"]
print(f"Upload of 33,000,000 bytes to in.tftpd on loopback, median of {sys.argv[2]} alternating rounds")
print(f"{'client':16} {'wall s':>8} {'cpu s':>8} {'peak KiB':>9}   {'wall':>6} {'cpu':>6} {'memory':>6}  (ratio to ours)")
for name in ["voipupgrade-cli", "tftp-hpa", "busybox", "curl"]:
    w, c, m = med[name]
    print(f"{name:16} {w:8.2f} {c:8.3f} {m:9.0f}   {w/ours[0]:6.2f} {c/max(ours[1],1e-3):6.2f} {m/ours[2]:6.2f}")
blocks = 33000000 // 512 + 1
print(f"CPU per block (us): " + ", ".join(f"{n} {med[n][1]/blocks*1e6:.1f}" for n in med))
PY
