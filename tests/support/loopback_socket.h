#pragma once

#include <netinet/in.h>

// A non-blocking UDP socket bound to an ephemeral port of 127.0.0.1, so that event loop tests can
// make a real socket readable without touching any other address.
class CLoopbackSocket {
public:
    CLoopbackSocket();
    ~CLoopbackSocket() { Close(); }
    CLoopbackSocket(const CLoopbackSocket&) = delete;
    CLoopbackSocket& operator=(const CLoopbackSocket&) = delete;

    int Handle() const { return m_hSocket; }
    // Closes early, so that a test can free the socket's number while the object still lives.
    void Close();
    // Sends a one-byte datagram to this socket from a throw-away one.
    void Poke() const;
    // Reads every datagram waiting, so that the socket stops being reported as readable.
    void Drain() const;

private:
    int m_hSocket;
    sockaddr_in m_addr{};
};
