#!/usr/bin/env bash
# Writes a sample firmware file of a few hundred kilobytes, of the mixed content a real one has: a
# text part, zero-filled tables and a part that does not compress. Usage: make-sample-firmware.sh OUT
set -euo pipefail
OUT=${1:?usage: make-sample-firmware.sh OUT}
{
    for ((record = 1; record <= 2000; record++)); do
        echo "sample gateway firmware, record $record: channel map, codec table, dial plan"
    done
    head -c 131072 /dev/zero
    head -c 65536 /dev/urandom
} >"$OUT"
