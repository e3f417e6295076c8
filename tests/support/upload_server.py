#!/usr/bin/env python3
"""A TFTP server that takes uploads the way a slow or a small gateway does.

It takes write requests in octet mode and acknowledges every DATA block at once, except that it
may hold back the ACK of the last block (the short one) for a while, send it once, and only count
the client's repeats meanwhile; it may grant the block size asked; and it may drop every datagram
longer than it can take, as a stack with small buffers does. A new request starts over, so that a
client that asks again gets a fresh transfer. Once bound it prints its port on a line of its own;
what it receives goes to OUTPUT; when it ends (LINGER seconds after the last ACK, at DEADLINE, or
at SIGTERM) it writes a report to REPORT as JSON. The benchmarks and the command line's tests run
it.

Linux lets a datagram of any size into a socket whose queue is empty, whatever its SO_RCVBUF
(seen on 6.18), so a small receive buffer alone loses nothing in a lock-step transfer: the server
reads into a buffer of MAX_DATAGRAM bytes instead and drops what did not fit.
Usage: upload_server.py --output FILE --report FILE [--address A] [--port N]
                        [--final-ack-delay S] [--grant-blksize] [--max-datagram BYTES]
                        [--linger S] [--deadline S]
"""

import argparse
import json
import select
import signal
import socket
import struct
import sys
import time

WRQ, DATA, ACK, ERROR, OACK = 2, 3, 4, 5, 6
PLAIN_BLOCK_SIZE = 512
LARGEST_BLOCK_SIZE = 65464
LARGEST_DATAGRAM = 65535


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", required=True)
    parser.add_argument("--report", required=True)
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--final-ack-delay", type=float, default=0.0)
    parser.add_argument("--grant-blksize", action="store_true")
    parser.add_argument("--max-datagram", type=int, default=LARGEST_DATAGRAM)
    parser.add_argument("--linger", type=float, default=3.0)
    parser.add_argument("--deadline", type=float, default=300.0)
    return parser.parse_args()


def parse_request(packet):
    """(opcode, name, mode, options) of a request; options maps lower-case names to values."""
    fields = packet[2:].split(b"\0")
    if len(fields) < 3:
        return None
    words = [field.decode("latin-1") for field in fields[:-1]]
    options = {words[i].lower(): words[i + 1] for i in range(2, len(words) - 1, 2)}
    return struct.unpack("!H", packet[:2])[0], words[0], words[1].lower(), options


def granted_block_size(options, grant):
    asked = options.get("blksize", "")
    if not grant or not asked.isdigit() or int(asked) < 8:
        return None
    return min(int(asked), LARGEST_BLOCK_SIZE)


class CUpload:
    """One write request: its socket towards the client, the file it fills, its counts."""

    def __init__(self, arguments, client, options, started):
        self.client = client
        self.started = started
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind((arguments.address, 0))
        self.output = open(arguments.output, "wb")
        self.granted = granted_block_size(options, arguments.grant_blksize)
        self.block_size = self.granted or PLAIN_BLOCK_SIZE
        self.expected = 1
        self.received = 0
        self.last_block = None
        self.last_block_sends = 0
        self.last_block_at = None
        self.final_ack_at = None
        self.client_error = None

    def answer_request(self):
        if self.granted is None:
            self.send_ack(0)
        else:
            self.socket.sendto(struct.pack("!H", OACK) + b"blksize\0%d\0" % self.granted,
                               self.client)

    def close(self):
        self.socket.close()
        self.output.close()

    def send_ack(self, block):
        self.socket.sendto(struct.pack("!HH", ACK, block), self.client)

    def on_datagram(self, packet, now, final_ack_delay):
        opcode = struct.unpack("!H", packet[:2])[0] if len(packet) >= 2 else 0
        if opcode == ERROR:
            self.client_error = packet[4:].split(b"\0")[0].decode("latin-1")
        if opcode != DATA or len(packet) < 4:
            return
        block = struct.unpack("!H", packet[2:4])[0]
        if block == self.last_block:
            self.last_block_sends += 1
        elif block == self.expected:
            self.take_block(block, packet[4:], now, final_ack_delay)
        elif (self.expected - block) % 65536 < 32768:
            self.send_ack(block)

    def take_block(self, block, data, now, final_ack_delay):
        self.output.write(data)
        self.received += len(data)
        self.expected = (block + 1) % 65536
        if len(data) < self.block_size:
            self.output.flush()
            self.last_block = block
            self.last_block_sends = 1
            self.last_block_at = now
            if final_ack_delay <= 0:
                self.send_final_ack(now)
        else:
            self.send_ack(block)

    def send_final_ack(self, now):
        self.send_ack(self.last_block)
        self.final_ack_at = now

    def report(self):
        def since_request(moment):
            return None if moment is None else round(moment - self.started, 3)

        return {"blksize": self.block_size, "bytes": self.received,
                "last_block_sends": self.last_block_sends,
                "last_block_at_s": since_request(self.last_block_at),
                "final_ack_at_s": since_request(self.final_ack_at),
                "client_error": self.client_error}


class CServer:
    def __init__(self, arguments):
        self.arguments = arguments
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.listener.bind((arguments.address, arguments.port))
        self.upload = None
        self.requests = 0
        self.dropped = 0
        self.end_at = time.monotonic() + arguments.deadline

    def receive(self, sock):
        """A datagram and its sender, or None for one longer than the server takes."""
        packet, _, flags, sender = sock.recvmsg(self.arguments.max_datagram)
        if flags & socket.MSG_TRUNC:
            self.dropped += 1
            return None
        return packet, sender

    def on_request(self, packet, sender, now):
        request = parse_request(packet)
        if request is None or request[0] != WRQ or request[2] != "octet":
            self.listener.sendto(struct.pack("!HH", ERROR, 4) + b"write requests in octet only\0",
                                 sender)
            return
        self.requests += 1
        if self.upload is not None:
            self.upload.close()
        self.upload = CUpload(self.arguments, sender, request[3], now)
        self.upload.answer_request()

    def next_wake(self, now):
        wake = self.end_at
        upload = self.upload
        if upload is not None and upload.last_block_at is not None and upload.final_ack_at is None:
            wake = min(wake, upload.last_block_at + self.arguments.final_ack_delay)
        return max(0.0, wake - now)

    def on_time(self, now):
        upload = self.upload
        if upload is None or upload.last_block_at is None or upload.final_ack_at is not None:
            return
        if now >= upload.last_block_at + self.arguments.final_ack_delay:
            upload.send_final_ack(now)
            self.end_at = min(self.end_at, now + self.arguments.linger)

    def run(self):
        print(self.listener.getsockname()[1], flush=True)
        while True:
            now = time.monotonic()
            self.on_time(now)
            if now >= self.end_at:
                return
            sockets = [self.listener] + ([self.upload.socket] if self.upload else [])
            ready, _, _ = select.select(sockets, [], [], self.next_wake(now))
            for sock in ready:
                self.on_ready(sock, time.monotonic())

    def on_ready(self, sock, now):
        # A request taken from the same ready list may have closed this transfer's socket.
        if sock is not self.listener and (self.upload is None or sock is not self.upload.socket):
            return
        received = self.receive(sock)
        if received is None:
            return
        packet, sender = received
        if sock is self.listener:
            self.on_request(packet, sender, now)
        elif sender == self.upload.client:
            self.upload.on_datagram(packet, now, self.arguments.final_ack_delay)
            if self.upload.final_ack_at is not None:
                self.end_at = min(self.end_at, self.upload.final_ack_at + self.arguments.linger)

    def report(self):
        result = {"requests": self.requests, "dropped_datagrams": self.dropped}
        if self.upload is not None:
            self.upload.close()
            result.update(self.upload.report())
        return result


def stop(signum, frame):
    sys.exit(0)


def main():
    arguments = parse_arguments()
    signal.signal(signal.SIGTERM, stop)
    server = CServer(arguments)
    try:
        server.run()
    finally:
        with open(arguments.report, "w") as report:
            json.dump(server.report(), report)


if __name__ == "__main__":
    main()
