#!/usr/bin/env bash
# The whole job under the real engine: three sites, each a network namespace of its own with an
# sshd and in.tftpd gateways on its loopback; the controller reaches each site's jump host over
# ssh on a veth pair. Site b also names a gateway where nothing answers. The playbook
# voipupgrade.fleet.upgrade_sites installs the package DEB on the site hosts (all of them this
# one machine: the first install changes it, the others find it there), upgrades every gateway
# two sites at a time, fails site b alone (max_fail_percentage 50 lets the play go on), and
# gathers the report; a second run in check mode changes nothing and sends nothing.
# Needs root. Usage: tests/ansible/sites_test.sh DEB
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
DEB=$(realpath "$1")
PYTHON=/usr/bin/python3
SITES=(a b c)
LIVE_GATEWAYS=(127.0.0.11 127.0.0.12)
DEAD_GATEWAY=127.0.0.13
# A /30 of the benchmarking range for each site, varied by process so that two runs never meet.
NET=198.18.$(($$ % 250))
NAMESPACES=()
MADE_SSHD_FOLDER=
PLAYBOOK_PID=

fail() {
    echo "ansible sites test FAILED: $*" >&2
    exit 1
}

package_version() {
    { dpkg-query -W -f='${Status} ${Version}' voipupgrade 2>/dev/null || true; } | sed -n 's/^install ok installed //p'
}

remove_package() {
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq voipupgrade >/dev/null
}

# Every process of a namespace is the test's own: the sshd and its connections, the servers, the CLI.
end_namespace() {
    local namespace=$1 tries pids
    for signal in TERM KILL; do
        for ((tries = 0; tries < 50; tries++)); do
            pids=$(ip netns pids "$namespace" 2>/dev/null) || return 0
            [ -n "$pids" ] || break 2
            [ "$tries" -eq 0 ] && kill -s "$signal" $pids 2>/dev/null
            sleep 0.1
        done
    done
    ip netns delete "$namespace"
}

cleanup() {
    local namespace
    [ -z "$PLAYBOOK_PID" ] || kill "$PLAYBOOK_PID" 2>/dev/null || true
    for namespace in "${NAMESPACES[@]}"; do
        end_namespace "$namespace" || true
    done
    [ -z "$(package_version)" ] || remove_package || true
    [ -z "$MADE_SSHD_FOLDER" ] || rmdir /run/sshd || true
    rm -rf "$WORK"
}
[ "$(id -u)" -eq 0 ] || fail "needs root (network namespaces, sshd, apt-get)"
[ -f "$DEB" ] || fail "no package at $1"
# As the package check does: the machine is left without the package, as the role found it.
if [ -n "$(package_version)" ]; then
    echo "voipupgrade $(package_version) is installed: removing it, so that the role installs this package"
    remove_package
fi
WORK=$(mktemp -d)
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
# sshd's privilege separation needs this folder; the machine's own sshd is never started here.
if [ ! -d /run/sshd ]; then
    mkdir -m 0755 /run/sshd
    MADE_SSHD_FOLDER=yes
fi

# shellcheck source=scripts/tftpd.sh
source "$ROOT/scripts/tftpd.sh"

echo "== Keys, sshd and Ansible configuration in $WORK"
ssh-keygen -q -t ed25519 -N '' -C site-host -f "$WORK/host_key"
ssh-keygen -q -t ed25519 -N '' -C controller -f "$WORK/client_key"
cp "$WORK/client_key.pub" "$WORK/authorized_keys"
cat >"$WORK/sshd_config" <<EOF
HostKey $WORK/host_key
AuthorizedKeysFile $WORK/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PrintMotd no
PrintLastLog no
PidFile none
Subsystem sftp internal-sftp
EOF
# shellcheck source=tests/ansible/collection.sh
source "$ROOT/tests/ansible/collection.sh"
install_collection "$WORK" || fail "the collection did not build and install"
mkdir "$WORK/remote-tmp" "$WORK/async"
cat >"$ANSIBLE_CONFIG" <<EOF
[defaults]
interpreter_python = $PYTHON
remote_tmp = $WORK/remote-tmp
local_tmp = $WORK/home/tmp
retry_files_enabled = False
timeout = 10
forks = 5

[ssh_connection]
ssh_args = -F /dev/null -o ControlMaster=no -o UserKnownHostsFile=$WORK/known_hosts -o StrictHostKeyChecking=yes -o BatchMode=yes
pipelining = True
EOF
"$ROOT/scripts/make-sample-firmware.sh" "$WORK/firmware.bin"

# Waits until the sshd PID listens on port 22 of its namespace; false when it ended or took 5 s.
wait_listening() {
    local pid=$1 tries
    for ((tries = 0; tries < 500; tries++)); do
        grep -q ':0016 00000000:0000 0A' "/proc/$pid/net/tcp" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.01
    done
    return 1
}

start_site() {
    local index=$1 site=$2 namespace=vu$$$2 gateways=("${LIVE_GATEWAYS[@]}") gateway
    local outside=$NET.$((index * 4 + 1)) inside=$NET.$((index * 4 + 2))
    ip netns add "$namespace"
    NAMESPACES+=("$namespace")
    ip -n "$namespace" link set lo up
    ip link add "$namespace" type veth peer name uplink netns "$namespace"
    ip addr add "$outside/30" dev "$namespace"
    ip link set "$namespace" up
    ip -n "$namespace" addr add "$inside/30" dev uplink
    ip -n "$namespace" link set uplink up

    ip netns exec "$namespace" /usr/sbin/sshd -D -e -f "$WORK/sshd_config" -o "ListenAddress=$inside" \
        >"$WORK/sshd-$site.log" 2>&1 &
    wait_listening $! || fail "sshd of site $site did not start: $(cat "$WORK/sshd-$site.log")"
    echo "$inside $(cat "$WORK/host_key.pub")" >>"$WORK/known_hosts"

    for gateway in "${gateways[@]}"; do
        mkdir "$WORK/gateway-$site-$gateway"
        TFTPD_NETNS=$namespace start_tftpd "$WORK/gateway-$site-$gateway" "$gateway" 69
    done
    [ "$site" = b ] && gateways+=("$DEAD_GATEWAY")
    printf '    %s: {ansible_host: %s, voipupgrade_gateways: [%s]}\n' "$site" "$inside" \
        "$(IFS=,; echo "${gateways[*]}")" >>"$WORK/inventory.yml"
}

echo "== Sites ${SITES[*]}: namespaces, sshd, in.tftpd gateways"
cat >"$WORK/inventory.yml" <<EOF
sites:
  vars:
    ansible_user: root
    ansible_ssh_private_key_file: $WORK/client_key
    ansible_async_dir: $WORK/async
    voipupgrade_deb: $DEB
    voipupgrade_file: $WORK/firmware.bin
    voipupgrade_kind: firmware
    voipupgrade_remote_dir: $WORK/staged
    voipupgrade_report_dir: $WORK/report
    voipupgrade_poll: 1
  hosts:
EOF
for index in "${!SITES[@]}"; do
    start_site "$index" "${SITES[$index]}"
done

# Runs the playbook into the log NAME.log, and each task's results into NAME.json. It runs in the
# background so that a signal to the test ends it at once rather than after the playbook.
run_playbook() {
    local name=$1
    shift
    ANSIBLE_CALLBACK_PLUGINS=$ROOT/tests/ansible/callback_plugins ANSIBLE_CALLBACKS_ENABLED=task_results \
        VOIPUPGRADE_TASK_RESULTS=$WORK/$name.json timeout 300 ansible-playbook -i "$WORK/inventory.yml" \
        -e voipupgrade_serial=2 -e voipupgrade_max_fail_percentage=50 "$@" \
        voipupgrade.fleet.upgrade_sites >"$WORK/$name.log" 2>&1 &
    PLAYBOOK_PID=$!
    wait "$PLAYBOOK_PID"
}

echo "== The playbook: two sites at a time, site b fails"
status=0
run_playbook run || status=$?
cat "$WORK/run.log"
[ "$status" -eq 2 ] || fail "ansible-playbook exited $status, not 2 (a failed host)"
$PYTHON "$ROOT/tests/ansible/check_sites_run.py" run "$WORK/run.json" || fail "the run"
[ "$(package_version)" = "$(dpkg-deb -f "$DEB" Version)" ] || fail "the package is not installed"

for site in "${SITES[@]}"; do
    for gateway in "${LIVE_GATEWAYS[@]}"; do
        received=$WORK/gateway-$site-$gateway/GATEFIRM.BIN
        [ -f "$received" ] || fail "gateway $gateway of site $site received no image"
        voipupgrade-cli inspect "$received" --extract "$WORK/decoded.bin" >/dev/null ||
            fail "the image of gateway $gateway of site $site is not valid"
        cmp -s "$WORK/decoded.bin" "$WORK/firmware.bin" ||
            fail "the image of gateway $gateway of site $site does not decode to the firmware"
        rm "$received" "$WORK/decoded.bin"
    done
done
$PYTHON "$ROOT/tests/ansible/check_sites_run.py" report "$WORK/report" || fail "the report"
cp -r "$WORK/report" "$WORK/report-of-run"

echo "== The playbook again in check mode"
run_playbook check --check || fail "the check run failed: $(cat "$WORK/check.log")"
$PYTHON "$ROOT/tests/ansible/check_sites_run.py" check "$WORK/check.json" || fail "the check run"
find "$WORK"/gateway-* -type f | grep -q . && fail "the check run sent: $(find "$WORK"/gateway-* -type f)"
diff -r "$WORK/report-of-run" "$WORK/report" || fail "the check run changed the report"

echo "Ansible sites test passed: ${#SITES[@]} sites, every live gateway upgraded, site b failed alone"
