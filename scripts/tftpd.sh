# Stand-in TFTP servers for the demo and the benchmarks, on a free UDP port, serving a folder that
# may receive new files. Source this file, then
#   start_tftpd FOLDER [ADDRESS [PORT]]
#                                  starts in.tftpd of tftpd-hpa (ADDRESS defaults to 127.0.0.1, PORT
#                                  to a free one) and returns once it is bound, with its port in
#                                  TFTPD_PORT and its process in TFTPD_PID; the array TFTPD_EXTRA,
#                                  when set, holds more options for it (-T 6000000, say), and
#                                  TFTPD_NETNS, when set, names the network namespace it runs in
#                                  (give it a PORT then: a free one is looked for outside)
#   stop_tftpd                     stops it
#   start_atftpd FOLDER [ADDRESS]  the same with atftpd, which grants windowsize (unpacked by
#                                  scripts/fetch-atftpd.sh); ATFTPD_PORT, ATFTPD_PID
#   stop_atftpd                    stops it.
# A user who is not root runs them through sudo, since they answer nothing unless started as root.

TFTPD_SUDO=()
[ "$(id -u)" -ne 0 ] && TFTPD_SUDO=(sudo)
ATFTPD=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.cache/atftpd/usr/sbin/atftpd

# A UDP port of ADDRESS that nothing is bound to at this moment.
free_udp_port() {
    python3 -c 'import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind((sys.argv[1], 0))
print(s.getsockname()[1])' "$1"
}

# true once a UDP socket is bound to the port in the network namespace of the process PID.
udp_port_bound() {
    local hex
    hex=$(printf ':%04X ' "$1")
    grep -qi "$hex" "/proc/$2/net/udp"
}

# Waits until the server PID has bound PORT; false when it ended or did not bind in 5 s.
wait_bound() {
    local port=$1 pid=$2 tries
    for ((tries = 0; tries < 500; tries++)); do
        udp_port_bound "$port" "$pid" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.01
    done
    return 1
}

stop_server() {
    [ -n "${1:-}" ] || return 0
    "${TFTPD_SUDO[@]}" kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

start_tftpd() {
    local folder=$1 address=${2:-127.0.0.1} run=("${TFTPD_SUDO[@]}")
    [ -n "${TFTPD_NETNS:-}" ] && run+=(ip netns exec "$TFTPD_NETNS")
    TFTPD_PORT=${3:-$(free_udp_port "$address")}
    ${run[@]+"${run[@]}"} /usr/sbin/in.tftpd -L -c -s -p -u root ${TFTPD_EXTRA[@]+"${TFTPD_EXTRA[@]}"} \
        -a "$address:$TFTPD_PORT" "$folder" &
    TFTPD_PID=$!
    wait_bound "$TFTPD_PORT" "$TFTPD_PID" && return 0
    echo "in.tftpd did not start on $address:$TFTPD_PORT" >&2
    stop_tftpd
    return 1
}

stop_tftpd() {
    stop_server "${TFTPD_PID:-}"
    TFTPD_PID=
}

# atftpd serves as nobody once started, so its folder is opened to everyone.
start_atftpd() {
    local folder=$1 address=${2:-127.0.0.1}
    [ -x "$ATFTPD" ] || { echo "missing: $ATFTPD (run scripts/fetch-atftpd.sh)" >&2; return 1; }
    chmod 1777 "$folder"
    ATFTPD_PORT=$(free_udp_port "$address")
    "${TFTPD_SUDO[@]}" "$ATFTPD" --daemon --no-fork --no-multicast --port "$ATFTPD_PORT" \
        --bind-address "$address" --user nobody.nogroup --logfile /dev/null "$folder" &
    ATFTPD_PID=$!
    wait_bound "$ATFTPD_PORT" "$ATFTPD_PID" && return 0
    echo "atftpd did not start on $address:$ATFTPD_PORT" >&2
    stop_atftpd
    return 1
}

stop_atftpd() {
    stop_server "${ATFTPD_PID:-}"
    ATFTPD_PID=
}
