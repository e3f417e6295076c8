# A stand-in TFTP server for the demo and the benchmarks: in.tftpd of tftpd-hpa on a free UDP port,
# serving a folder that may receive new files. Source this file, then
#   start_tftpd FOLDER [ADDRESS]   starts it (ADDRESS defaults to 127.0.0.1) and returns once it is
#                                  bound, with its port in TFTPD_PORT and its process in TFTPD_PID;
#                                  a user who is not root runs it through sudo, since in.tftpd
#                                  answers nothing unless it runs as root
#   stop_tftpd                     stops it.

TFTPD_SUDO=()
[ "$(id -u)" -ne 0 ] && TFTPD_SUDO=(sudo)

# A UDP port of ADDRESS that nothing is bound to at this moment.
free_udp_port() {
    python3 -c 'import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind((sys.argv[1], 0))
print(s.getsockname()[1])' "$1"
}

# true once a UDP socket of this machine is bound to the port.
udp_port_bound() {
    local hex
    hex=$(printf ':%04X ' "$1")
    grep -qi "$hex" /proc/net/udp
}

start_tftpd() {
    local folder=$1 address=${2:-127.0.0.1} tries
    TFTPD_PORT=$(free_udp_port "$address")
    "${TFTPD_SUDO[@]}" /usr/sbin/in.tftpd -L -c -s -p -u root -a "$address:$TFTPD_PORT" "$folder" &
    TFTPD_PID=$!
    for ((tries = 0; tries < 500; tries++)); do
        udp_port_bound "$TFTPD_PORT" && return 0
        kill -0 "$TFTPD_PID" 2>/dev/null || break
        sleep 0.01
    done
    echo "in.tftpd did not start on $address:$TFTPD_PORT" >&2
    stop_tftpd
    return 1
}

stop_tftpd() {
    [ -n "${TFTPD_PID:-}" ] || return 0
    "${TFTPD_SUDO[@]}" kill "$TFTPD_PID" 2>/dev/null || true
    wait "$TFTPD_PID" 2>/dev/null || true
    TFTPD_PID=
}
