#include "tests/support/loopback_socket.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

CLoopbackSocket::CLoopbackSocket() : m_hSocket(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_hSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t nLength = sizeof m_addr;
    getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&m_addr), &nLength);
}

void CLoopbackSocket::Close() {
    if (m_hSocket >= 0) {
        close(m_hSocket);
        m_hSocket = -1;
    }
}

void CLoopbackSocket::Poke() const {
    const int hSender = socket(AF_INET, SOCK_DGRAM, 0);
    sendto(hSender, "x", 1, 0, reinterpret_cast<const sockaddr*>(&m_addr), sizeof m_addr);
    close(hSender);
}

void CLoopbackSocket::Drain() const {
    char buffer[16];
    while (recv(m_hSocket, buffer, sizeof buffer, 0) >= 0) {
    }
}
