#include "tests/support/udp_bind.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

int BindUdpSocket(const char* pszAddress, std::uint16_t uPort, std::uint16_t* pBoundPort) {
    const int hSocket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (hSocket < 0) {
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uPort);
    addr.sin_addr.s_addr = inet_addr(pszAddress);
    socklen_t uLength = sizeof addr;
    if (bind(hSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(hSocket, reinterpret_cast<sockaddr*>(&addr), &uLength) != 0) {
        close(hSocket);
        return -1;
    }
    if (pBoundPort != nullptr) {
        *pBoundPort = ntohs(addr.sin_port);
    }
    return hSocket;
}
