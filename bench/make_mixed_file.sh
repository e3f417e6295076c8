#!/usr/bin/env bash
# Writes a file of mixed content like a firmware file's: pieces of 256 KiB of text, zeros, random
# bytes and runs, in turn, until it has the size asked for.
# Usage: bench/make_mixed_file.sh OUT MIB
set -euo pipefail
FILE=${1:?usage: make_mixed_file.sh OUT MIB}
MIB=${2:?usage: make_mixed_file.sh OUT MIB}
piece=0
: >"$FILE"
while [ "$(stat -c %s "$FILE")" -lt $((MIB * 1048576)) ]; do
    case $((piece % 4)) in
        0) yes "gateway firmware upgrade block $piece of the voice coder image" ;;
        1) cat /dev/zero ;;
        2) cat /dev/urandom ;;
        3) yes "$(printf '%0200d' 0 | tr 0 "$(printf "\\$(printf %o $((65 + piece % 26)))")")" ;;
    esac 2>/dev/null | head -c 262144 >>"$FILE" || true
    piece=$((piece + 1))
done
