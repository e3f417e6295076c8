#!/usr/bin/env bash
# Runs the Win32 fleet window's whole run (TEST_EXE, under EMULATOR) against twelve in.tftpd on
# 127.0.0.80 to 127.0.0.91 at one port, each receiving into a folder of its own; the test finds the
# port in VOIPUPGRADE_TFTP_PORT, as the program does, and the gateways in VOIP_TEST_GATEWAYS, as
# "address=folder" entries parted by ";". Usage: win32_fleet_to_tftpd_test.sh EMULATOR TEST_EXE
set -euo pipefail

EMULATOR=$1
TEST_EXE=$2
GATEWAYS=12
MAX_TRIES=20
# shellcheck source=scripts/tftpd.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/tftpd.sh"

WORK=$(mktemp -d)
SERVER_PIDS=()
stop_servers() {
    local pid
    for pid in ${SERVER_PIDS[@]+"${SERVER_PIDS[@]}"}; do stop_server "$pid"; done
    SERVER_PIDS=()
}
trap 'stop_servers; rm -rf "$WORK"' EXIT

# The port was free only at the first address: another test may hold it at a later one, so the
# whole group starts again at a new port until it stands.
start_gateways() {
    local i address
    PORT=$(free_udp_port 127.0.0.80)
    for ((i = 0; i < GATEWAYS; i++)); do
        address=127.0.0.$((80 + i))
        mkdir -p "$WORK/$address"
        start_tftpd "$WORK/$address" "$address" "$PORT" 2>/dev/null || return 1
        SERVER_PIDS+=("$TFTPD_PID")
    done
}

tries=0
until start_gateways; do
    stop_servers
    ((++tries < MAX_TRIES)) || { echo "no port free at every gateway's address" >&2; exit 1; }
done

entries=()
for ((i = 0; i < GATEWAYS; i++)); do
    address=127.0.0.$((80 + i))
    entries+=("$address=$(winepath -w "$WORK/$address")")
done
VOIPUPGRADE_TFTP_PORT=$PORT VOIP_TEST_GATEWAYS=$(IFS=';'; echo "${entries[*]}") \
    "$EMULATOR" "$TEST_EXE"
