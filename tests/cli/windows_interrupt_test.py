#!/usr/bin/env python3
"""Ctrl-C in the middle of a transfer, for the Windows program under its emulator.

Wine hands a SIGINT sent to its process to the program's console control handler, as Windows hands
it Ctrl-C. A gateway on loopback takes the request, answers it once to get the transfer under
way and then listens without answering; after the interruption it must hear of the end once, with
an ERROR, and the program must say so and fail.
Usage: windows_interrupt_test.py EMULATOR VOIPUPGRADE_CLI_EXE
"""

import signal
import socket
import subprocess
import sys
import tempfile
from pathlib import Path

ACK_0 = b"\x00\x04\x00\x00"
CANCELLED = b"\x00\x05\x00\x00Transfer cancelled\x00"
WAIT_S = 20

# (name, the command's words before the address, its request as the gateway sees it, how the
# program's standard output ends)
CASES = [
    ("put", ["put"], b"\x00\x02coders.hst\x00octet\x00", b"Transfer interrupted.\r\n"),
    ("upgrade", ["upgrade", "--type", "voice-coders"], b"\x00\x02ACBIN.HST\x00octet\x00",
     b"Transfer interrupted.\r\n"),
    ("fleet", ["upgrade", "--json", "--type", "voice-coders"], b"\x00\x02ACBIN.HST\x00octet\x00",
     b'"reason":"interrupted"}\n'),
]


def windows_path(path):
    return subprocess.run(["winepath", "-w", str(path)], check=True, capture_output=True,
                          text=True).stdout.strip()


def run_case(emulator, cli, words, request, output_end, folder):
    gateway = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    gateway.bind(("127.0.0.1", 0))
    gateway.settimeout(WAIT_S)
    port = str(gateway.getsockname()[1])
    source = windows_path(folder / "coders.hst")
    program = subprocess.Popen([emulator, cli] + words[:1] + ["--port", port] + words[1:] +
                               ["127.0.0.1", source], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    try:
        packet, client = gateway.recvfrom(600)
        if packet != request:
            return f"request {packet!r}"
        gateway.sendto(ACK_0, client)
        first_block, _ = gateway.recvfrom(600)
        program.send_signal(signal.SIGINT)
        packet, _ = gateway.recvfrom(600)
        while packet == first_block:
            packet, _ = gateway.recvfrom(600)
        if packet != CANCELLED:
            return f"after the interruption {packet!r}"
        out, err = program.communicate(timeout=WAIT_S)
        if program.returncode != 1 or not out.endswith(output_end):
            return f"exit {program.returncode}, output {out[-120:]!r} {err[-200:]!r}"
        gateway.setblocking(False)
        try:
            return f"heard again {gateway.recv(600)!r}"
        except BlockingIOError:
            return None
    except (socket.timeout, subprocess.TimeoutExpired) as error:
        return f"waited in vain: {error}"
    finally:
        program.kill()
        program.wait()
        gateway.close()


def main():
    emulator, cli = sys.argv[1:3]
    failures = []
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        (folder / "coders.hst").write_bytes(b"c" * 5000)
        for case, words, request, output_end in CASES:
            failure = run_case(emulator, cli, words, request, output_end, folder)
            print(f"{case}: {failure or 'ok'}")
            if failure:
                failures.append(case)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
