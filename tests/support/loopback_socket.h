#pragma once

#include "platform/ipv4_endpoint.h"
#include "platform/socket_handle.h"

// A non-blocking UDP socket bound to an ephemeral port of 127.0.0.1, so that event loop tests can
// make a real socket readable without touching any other address.
class CLoopbackSocket {
public:
    CLoopbackSocket();
    ~CLoopbackSocket() { Close(); }
    CLoopbackSocket(const CLoopbackSocket&) = delete;
    CLoopbackSocket& operator=(const CLoopbackSocket&) = delete;

    SocketHandle Handle() const { return m_hSocket; }
    // Closes early, so that a test can free the socket's number while the object still lives.
    void Close();
    // Sends a one-byte datagram to this socket from a throw-away one.
    void Poke() const;
    // Reads one datagram, if one is waiting.
    void TakeOne() const;
    // Reads every datagram waiting, so that the socket stops being reported as readable.
    void Drain() const;

private:
    SocketHandle m_hSocket;
    CIpv4Endpoint m_address;
};
