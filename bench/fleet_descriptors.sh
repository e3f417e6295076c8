#!/usr/bin/env bash
# A fleet of GATEWAYS (default 1000) under the descriptor limit of the shell (1024 by default):
# voipupgrade-cli upgrade --parallel 1000 --json against a plain TFTP write sink that answers at
# 127.0.2.1 onwards, one address a gateway, all at one port. Prints the line of standard error
# about the parallelism, the most transfers the sink saw under way at once, and how many gateways
# completed and failed. Bounded by a time-out of its own.
# Usage: bench/fleet_descriptors.sh [GATEWAYS [BUILD_DIR]]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
GATEWAYS=${1:-1000}
BUILD=${2:-$ROOT/build}
CLI=$BUILD/cli/voipupgrade-cli
LIMIT_SECONDS=300

for tool in /usr/bin/python3 /usr/bin/timeout "$CLI"; do
    [ -x "$tool" ] || { echo "missing: $tool (run scripts/setup.sh)" >&2; exit 1; }
done

WORK=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$WORK"' EXIT

# The sink: one UDP socket an address; a write request is acknowledged from the same port, every
# block is acknowledged, and a block shorter than 512 bytes ends the transfer.
cat >"$WORK/sink.py" <<'PY'
import selectors, socket, struct, sys
count, ready_path, most_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
selector = selectors.DefaultSelector()
port = 0
for i in range(count):
    address = "127.0.%d.%d" % (2 + i // 250, 1 + i % 250)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((address, port))
    port = sock.getsockname()[1]
    sock.setblocking(False)
    selector.register(sock, selectors.EVENT_READ)
with open(ready_path, "w") as ready:
    ready.write("%d\n" % port)
under_way, most, done = set(), 0, 0
while done < count:
    for key, _ in selector.select(timeout=60):
        sock = key.fileobj
        while True:
            try:
                packet, peer = sock.recvfrom(1024)
            except BlockingIOError:
                break
            opcode = struct.unpack("!H", packet[:2])[0]
            transfer = (sock.getsockname(), peer)
            if opcode == 2:
                under_way.add(transfer)
                if len(under_way) > most:
                    most = len(under_way)
                    with open(most_path, "w") as most_file:
                        most_file.write("%d\n" % most)
                sock.sendto(struct.pack("!HH", 4, 0), peer)
            elif opcode == 3:
                sock.sendto(struct.pack("!HH", 4, struct.unpack("!H", packet[2:4])[0]), peer)
                if len(packet) < 516 and transfer in under_way:
                    under_way.discard(transfer)
                    done += 1
PY

/usr/bin/python3 "$WORK/sink.py" "$GATEWAYS" "$WORK/port" "$WORK/most" &
SINK_PID=$!
for _ in $(seq 100); do [ -s "$WORK/port" ] && break; sleep 0.1; done
PORT=$(cat "$WORK/port")

HOSTS=$WORK/hosts.txt
for ((i = 0; i < GATEWAYS; i++)); do
    echo "127.0.$((2 + i / 250)).$((1 + i % 250))"
done >"$HOSTS"
head -c 200000 /dev/urandom >"$WORK/fw.bin"

echo "descriptor limit: $(ulimit -Sn) soft, $(ulimit -Hn) hard; $GATEWAYS gateways"
status=0
timeout "$LIMIT_SECONDS" "$CLI" upgrade --json --parallel 1000 --port "$PORT" --type firmware \
    --hosts "$HOSTS" "$WORK/fw.bin" >"$WORK/run.jsonl" 2>"$WORK/run.err" || status=$?
cat "$WORK/run.err"
echo "exit status: $status"
echo "completed: $(grep -c '"result":"complete"' "$WORK/run.jsonl" || true)"
echo "failed: $(grep -c '"result":"failed"' "$WORK/run.jsonl" || true)"
kill "$SINK_PID" 2>/dev/null || true
wait "$SINK_PID" 2>/dev/null || true
echo "most transfers under way at once, as the sink saw them: $(cat "$WORK/most" 2>/dev/null || echo 0)"
