/*
 * Opens a UDP socket, binds it to loopback and keeps the resulting address, to which Poke sends
 * from a second socket. TakeOne and Drain then empty the first one again.
 */
#include "tests/support/loopback_socket.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <sys/socket.h>
#endif

#include "platform/socket_api.h"

namespace {

// Binds to an ephemeral port of loopback; the port it got, 0 when the bind failed.
std::uint16_t BindToLoopback(SocketHandle hSocket) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof addr;
    // The zeroed port asks the system to choose one, which only getsockname can tell.
    if (bind(hSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(hSocket, reinterpret_cast<sockaddr*>(&addr), &nLength) != 0) {
        return 0;
    }
    return ntohs(addr.sin_port);
}

}  // namespace

// m_hSocket is declared first and so is open by the time the bind uses it; m_address is in host
// byte order.
CLoopbackSocket::CLoopbackSocket()
    : m_hSocket(SystemSocketApi().Open()), m_address{INADDR_LOOPBACK, BindToLoopback(m_hSocket)} {}

void CLoopbackSocket::Close() {
    // Makes a second call harmless, such as the destructor's after an early Close.
    if (m_hSocket != INVALID_SOCKET_HANDLE) {
        SystemSocketApi().Close(m_hSocket);
        m_hSocket = INVALID_SOCKET_HANDLE;
    }
}

void CLoopbackSocket::Poke() const {
    ISocketApi& sockets = SystemSocketApi();
    const SocketHandle hSender = sockets.Open();
    sockets.SendTo(hSender, "x", 1, m_address);
    sockets.Close(hSender);
}

void CLoopbackSocket::TakeOne() const {
    char buffer[16];
    CIpv4Endpoint from;
    SystemSocketApi().RecvFrom(m_hSocket, buffer, sizeof buffer, from);
}

void CLoopbackSocket::Drain() const {
    char buffer[16];
    CIpv4Endpoint from;
    // Relies on the socket being non-blocking: the read that finds nothing fails and ends the
    // loop.
    while (SystemSocketApi().RecvFrom(m_hSocket, buffer, sizeof buffer, from) >= 0) {
    }
}
