#!/usr/bin/env bash
# A gateway that acknowledges the last block of an upload late: tests/support/upload_server.py on loopback
# ACKs every block at once but the last (the short one), whose ACK it sends once, D seconds after
# that block first came, counting the client's repeats meanwhile. For D in 10, 22, 40 and 70 s,
# three clients upload the same file to it: voipupgrade-cli, tftp-hpa's tftp and curl, each to a
# server of its own, all twelve at once, so that the run takes about as long as its longest case.
# Prints, for each D and client: exit status, whether the client said it succeeded, the seconds
# until it ended, how often the last block went out, whether the server holds the file sent, and
# the client's last words.
#
# How long each client waits for the last ACK:
#   voipupgrade-cli  resends a block every 5 s and gives up 15 s after its first sending
#                    (three sendings); with --final-wait S it resends the last one three times
#                    but waits S seconds in all (60 unless told).
#   tftp-hpa         resends every 5 s ("rexmt") and gives up 25 s after a block's first sending
#                    ("timeout"); both are commands of its prompt only, with no option on its
#                    command line. Run with -v, so that it says "Sent N bytes" when it succeeds.
#   curl             --connect-timeout (300 s unless told) bounds the wait for the server's first
#                    answer, resent every 6 s; after it, -m/--max-time T (none unless told, taken
#                    as 3600 s) sets T/5 sendings of a block, at least 3 and at most 50, spread
#                    evenly over T: without -m a block is resent only after 72 s. Run with -sS,
#                    so that it says nothing but its errors.
# Usage: bench/late_final_ack.sh [CLI [DELAY_S...]]
#   CLI      the voipupgrade-cli to measure (default: $CLI, else build/cli/voipupgrade-cli)
#   DELAY_S  the delays of the last ACK to try (default 10 22 40 70)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CLI=$(realpath "${1:-${CLI:-$ROOT/build/cli/voipupgrade-cli}}")
DELAYS=(10 22 40 70)
[ $# -gt 1 ] && DELAYS=("${@:2}")
SERVER=$ROOT/tests/support/upload_server.py
CLIENTS=(voipupgrade-cli tftp-hpa curl)
# Not a multiple of 512, so that the last block carries data.
SIZE=100000
# Long enough to count the repeats that follow the late ACK.
LINGER_S=3
WATCHDOG_S=150

for tool in /usr/bin/tftp /usr/bin/curl /usr/bin/python3 /usr/bin/timeout "$CLI" "$SERVER"; do
    [ -x "$tool" ] || { echo "missing: $tool (build it, or run scripts/setup.sh)" >&2; exit 1; }
done

WORK=$(mktemp -d)
# Each case stops its own server and client as it ends, however it ends.
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM

FILE=$WORK/upload.bin
head -c "$SIZE" /dev/urandom >"$FILE"

# The port the server in DIR printed once bound; nothing when it ended first or took over 5 s.
server_port() {
    local dir=$1 tries
    for ((tries = 0; tries < 500; tries++)); do
        [ -s "$dir/port" ] && { head -n 1 "$dir/port"; return; }
        kill -0 "$SERVER_PID" 2>/dev/null || return 0
        sleep 0.01
    done
}

# One client against a server of its own that holds the last ACK DELAY seconds; leaves in DIR the
# client's output, "STATUS SECONDS" in result, the server's report and what it received.
run_case() {
    local delay=$1 client=$2 dir=$3 port start status=0
    SERVER_PID="" CLIENT_PID=""
    trap 'kill $SERVER_PID $CLIENT_PID 2>/dev/null || true' EXIT
    trap 'exit 1' INT TERM
    mkdir -p "$dir"
    python3 "$SERVER" --output "$dir/received" --report "$dir/report.json" \
        --final-ack-delay "$delay" --linger "$LINGER_S" --deadline "$((delay + LINGER_S + 5))" \
        >"$dir/port" &
    SERVER_PID=$!
    port=$(server_port "$dir")
    [ -n "$port" ] || { echo "the server of $client at $delay s did not start" >&2; exit 1; }
    local command=()
    case $client in
        voipupgrade-cli) command=("$CLI" put --port "$port" 127.0.0.1 "$FILE") ;;
        # tftp-hpa opens the last component of the path it is given, in the current folder.
        tftp-hpa) command=(tftp -v -m binary 127.0.0.1 "$port" -c put "$(basename "$FILE")") ;;
        curl) command=(curl -sS -T "$FILE" "tftp://127.0.0.1:$port/upload.bin") ;;
    esac
    cd "$(dirname "$FILE")"
    start=$EPOCHREALTIME
    timeout -k 5 "$WATCHDOG_S" "${command[@]}" >"$dir/out" 2>&1 </dev/null &
    CLIENT_PID=$!
    wait "$CLIENT_PID" || status=$?
    echo "$status $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')" \
        >"$dir/result"
    wait "$SERVER_PID" || true
}

echo "voipupgrade-cli: $CLI"
echo "an upload of $SIZE bytes in 512-byte blocks to a server on loopback that ACKs the last" \
    "block D s late, once"
started=$SECONDS
for delay in "${DELAYS[@]}"; do
    for client in "${CLIENTS[@]}"; do
        run_case "$delay" "$client" "$WORK/$delay-$client" &
    done
done
wait

python3 - "$WORK" "$FILE" "${CLIENTS[*]}" "${DELAYS[@]}" <<'PY'
import json, pathlib, sys
work, sent = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).read_bytes()
clients, delays = sys.argv[3].split(), sys.argv[4:]

def said_success(client, lines):
    if client == "voipupgrade-cli":
        return bool(lines) and lines[-1].startswith("File upload complete")
    if client == "tftp-hpa":
        return any(line.startswith("Sent ") and " bytes " in line for line in lines)
    return not any(line.startswith("curl: (") for line in lines)

print(f"{'D s':>4} {'client':16} {'exit':>4} {'says ok':>7} {'seconds':>7} {'last sent':>9} "
      f"{'file ok':>7}  last words")
for delay in delays:
    for client in clients:
        case = work / f"{delay}-{client}"
        status, seconds = (case / "result").read_text().split()
        text = (case / "out").read_text(errors="replace").replace("\r", "")
        lines = [line for line in text.split("\n") if line.strip()]
        report = json.loads((case / "report.json").read_text())
        received = case / "received"
        intact = received.exists() and received.read_bytes() == sent
        words = lines[-1] if lines else "(nothing)"
        says = "yes" if said_success(client, lines) else "no"
        sends = report.get("last_block_sends", 0)
        print(f"{delay:>4} {client:16} {status:>4} {says:>7} {seconds:>7} {sends:>9} "
              f"{'yes' if intact else 'no':>7}  {words[:60]}")
PY
echo "whole run: $((SECONDS - started)) s"
