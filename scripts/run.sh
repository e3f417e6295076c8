#!/usr/bin/env bash
# The main job. Installs what the demo needs and builds its programs alone (in build-demo/,
# Release, without tests or benchmarks; scripts/test.sh builds everything in build/), then:
#   scripts/run.sh GATEWAY_IP   opens the upgrade dialog aimed at that gateway;
#   scripts/run.sh              runs a demo that needs no gateway: in.tftpd on loopback stands in
#                               for one, the upgrade dialog is aimed at it (or, with no display,
#                               voipupgrade-cli runs the same upgrade), and what the stand-in
#                               received is checked with voipupgrade-cli inspect.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build-demo
"$ROOT/scripts/setup.sh" --demo "$BUILD"
APP=$BUILD/app/voipupgrade
CLI=$BUILD/cli/voipupgrade-cli

if [ $# -ge 1 ]; then
    exec "$APP" -H "$1"
fi

# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
WORK=$(mktemp -d)
mkdir "$WORK/gateway" "$WORK/operator"
trap 'stop_tftpd; "${TFTPD_SUDO[@]}" rm -rf "$WORK"' EXIT
start_tftpd "$WORK/gateway"
PORT=$TFTPD_PORT

SAMPLE=$WORK/operator/sample-firmware.bin
"$ROOT/scripts/make-sample-firmware.sh" "$SAMPLE"
echo "Stand-in gateway: in.tftpd on 127.0.0.1, port $PORT, receiving into $WORK/gateway"
echo "Sample firmware:  $SAMPLE ($(stat -c %s "$SAMPLE") bytes)"

run_cli_upgrade() {
    "$CLI" upgrade --port "$PORT" --type firmware 127.0.0.1 "$SAMPLE" || true
    echo
}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "The upgrade dialog opens aimed at the stand-in. Browse to the sample firmware (or type"
    echo "its path), press \"Start Upgrade\", and close the window when the status box reports"
    echo "\"File upload complete\"."
    if ! VOIPUPGRADE_TFTP_PORT=$PORT "$APP" -H 127.0.0.1; then
        echo "The dialog could not be shown: running the same upgrade with voipupgrade-cli."
        run_cli_upgrade
    fi
else
    echo "No display: running the same upgrade with voipupgrade-cli."
    run_cli_upgrade
fi

RECEIVED=$WORK/gateway/GATEFIRM.BIN
if [ ! -f "$RECEIVED" ]; then
    echo "The stand-in gateway received no firmware image."
    exit 1
fi
echo "The stand-in gateway received GATEFIRM.BIN; checking it:"
"$CLI" inspect "$RECEIVED" --extract "$WORK/decoded.bin"
if cmp -s "$WORK/decoded.bin" "$SAMPLE"; then
    echo "The image decodes to the sample firmware, byte for byte."
else
    echo "The image does not decode to the sample firmware."
    exit 1
fi
