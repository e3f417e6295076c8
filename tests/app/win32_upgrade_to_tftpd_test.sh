#!/usr/bin/env bash
# Runs the Win32 upgrade dialog's whole upgrade (TEST_EXE, under EMULATOR) against in.tftpd on
# loopback, which receives into a folder of its own; the test finds the server by the variables
# below. Usage: win32_upgrade_to_tftpd_test.sh EMULATOR TEST_EXE
set -euo pipefail

EMULATOR=$1
TEST_EXE=$2
# shellcheck source=scripts/tftpd.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/tftpd.sh"

WORK=$(mktemp -d)
trap 'stop_tftpd; rm -rf "$WORK"' EXIT
mkdir "$WORK/gateway"
start_tftpd "$WORK/gateway"
VOIPUPGRADE_TFTP_PORT=$TFTPD_PORT VOIP_TEST_GATEWAY_FOLDER=$(winepath -w "$WORK/gateway") \
    "$EMULATOR" "$TEST_EXE"
