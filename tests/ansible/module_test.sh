#!/usr/bin/env bash
# The module voipupgrade.fleet.upgrade under ansible-playbook on this machine, with the CLI of
# a build and in.tftpd on loopback as the gateway (tests/ansible/module_cases.yml says what is
# expected); then the image the server received must decode to the firmware. Needs root.
# Usage: tests/ansible/module_test.sh VOIPUPGRADE_CLI
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
CLI=$(realpath "$1")
WORK=$(mktemp -d)
# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"
trap 'stop_tftpd; rm -rf "$WORK"' EXIT
# shellcheck source=tests/ansible/collection.sh
source "$ROOT/tests/ansible/collection.sh"

fail() {
    echo "ansible module test FAILED: $*" >&2
    exit 1
}

install_collection "$WORK" || fail "the collection did not build and install"
printf '[defaults]\ninterpreter_python = /usr/bin/python3\nlocal_tmp = %s\n' "$WORK/home/tmp" >"$ANSIBLE_CONFIG"
mkdir "$WORK/gateway" "$WORK/operator"
"$ROOT/scripts/make-sample-firmware.sh" "$WORK/operator/firmware.bin"
printf '\xef\xbb\xbf# gateways that do not resolve\ngateway.invalid\n\nother.invalid  # a comment\n' \
    >"$WORK/unresolved.txt"
start_tftpd "$WORK/gateway"

VOIPUPGRADE_CLI=$CLI VOIPUPGRADE_TEST_TFTP_PORT=$TFTPD_PORT VOIPUPGRADE_TEST_WORK=$WORK \
    timeout 120 ansible-playbook -i localhost, "$ROOT/tests/ansible/module_cases.yml" ||
    fail "the module's cases"
"$CLI" inspect "$WORK/gateway/GATEFIRM.BIN" --extract "$WORK/decoded.bin" >/dev/null ||
    fail "the gateway received no valid image"
cmp "$WORK/decoded.bin" "$WORK/operator/firmware.bin" || fail "the image does not decode to the firmware"
echo "Ansible module test passed"
