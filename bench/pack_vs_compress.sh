#!/usr/bin/env bash
# Times `voipupgrade-cli pack --type firmware` against `compress` and `gzip -1` on the same file of
# mixed content (text, zeros, random bytes, runs), alternating the three in every round, and prints
# wall time, CPU time and peak memory as medians and as ratios to ours. Then packs an 8 MiB and a
# 32 MiB file to show whether peak memory grows with the file.
# Usage: bench/pack_vs_compress.sh [CLI [ROUNDS [MIB]]]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CLI=$(realpath "${1:-$ROOT/build/cli/voipupgrade-cli}")
ROUNDS=${2:-5}
MIB=${3:-32}
TIME=/usr/bin/time

for tool in "$CLI" compress gzip "$TIME"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Runs one command under /usr/bin/time; appends "wall cpu peak_kib" to the tool's record.
measure() {
    local name=$1
    shift
    "$TIME" -f "%e %U %S %M" -o "$WORK/time" "$@"
    awk '{ printf "%s %.3f %.3f %d\n", name, $1, $2 + $3, $4 }' name="$name" "$WORK/time" \
        >>"$WORK/records"
}

run_ours() {
    cp "$WORK/sample.bin" "$WORK/fw.bin"
    measure ours "$CLI" pack --type firmware "$WORK/fw.bin" >/dev/null
}
run_compress() { measure compress sh -c 'compress -c "$1" >"$1.Z"' sh "$WORK/sample.bin"; }
run_gzip() { measure gzip-1 sh -c 'gzip -1 -c "$1" >"$1.gz"' sh "$WORK/sample.bin"; }

# shellcheck source=bench/median.sh
source "$ROOT/bench/median.sh"

stat_of() { awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$WORK/records" | median; }

"$ROOT/bench/make_mixed_file.sh" "$WORK/sample.bin" "$MIB"
echo "sample: $MIB MiB of text, zeros, random bytes and runs; $ROUNDS rounds, alternating"
: >"$WORK/records"
for ((round = 1; round <= ROUNDS; round++)); do
    run_ours
    run_compress
    run_gzip
done

printf '%-9s %9s %9s %10s %11s %7s %7s %7s\n' tool wall_s cpu_s peak_KiB output_B \
    wall/us cpu/us peak/us
ours_wall=$(stat_of ours 2)
ours_cpu=$(stat_of ours 3)
ours_peak=$(stat_of ours 4)
for name in ours compress gzip-1; do
    case $name in
        ours) out=$(stat -c %s "$WORK/fw.~~~") ;;
        compress) out=$(stat -c %s "$WORK/sample.bin.Z") ;;
        gzip-1) out=$(stat -c %s "$WORK/sample.bin.gz") ;;
    esac
    wall=$(stat_of "$name" 2)
    cpu=$(stat_of "$name" 3)
    peak=$(stat_of "$name" 4)
    awk -v n="$name" -v w="$wall" -v c="$cpu" -v p="$peak" -v o="$out" \
        -v ow="$ours_wall" -v oc="$ours_cpu" -v op="$ours_peak" 'BEGIN {
            printf "%-9s %9.3f %9.3f %10d %11d %7.2f %7.2f %7.2f\n", n, w, c, p, o,
                (ow > 0 ? w / ow : 0), (oc > 0 ? c / oc : 0), (op > 0 ? p / op : 0) }'
done

echo "peak memory of pack by file size:"
for size in 8 "$MIB"; do
    "$ROOT/bench/make_mixed_file.sh" "$WORK/fw.bin" "$size"
    "$TIME" -f "%M" -o "$WORK/time" "$CLI" pack --type firmware "$WORK/fw.bin" >/dev/null
    printf '  %3d MiB: %s KiB\n' "$size" "$(cat "$WORK/time")"
done
