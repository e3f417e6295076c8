/*
 * Opens a socket through the platform's socket layer, then binds it with the system's own calls.
 */
#include "tests/support/udp_bind.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <sys/socket.h>
#endif

#include "platform/socket_api.h"

namespace {

#ifdef _WIN32
using NativeSocket = SOCKET;
#else
using NativeSocket = int;
#endif

}  // namespace

SocketHandle BindUdpSocket(const char* pszAddress, std::uint16_t uPort, std::uint16_t* pBoundPort) {
    ISocketApi& sockets = SystemSocketApi();
    const SocketHandle hSocket = sockets.Open();
    if (hSocket == INVALID_SOCKET_HANDLE) {
        return INVALID_SOCKET_HANDLE;
    }
    // The same socket in the type that the system's calls take, not a second one: closing hSocket
    // is enough.
    const auto hNative = static_cast<NativeSocket>(hSocket);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uPort);
    addr.sin_addr.s_addr = inet_addr(pszAddress);
    socklen_t uLength = sizeof addr;
    // getsockname overwrites addr with the bound address, so a requested port 0 turns into the
    // port that the system chose. When either call fails, the socket is closed here.
    if (bind(hNative, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(hNative, reinterpret_cast<sockaddr*>(&addr), &uLength) != 0) {
        sockets.Close(hSocket);
        return INVALID_SOCKET_HANDLE;
    }
    if (pBoundPort != nullptr) {
        *pBoundPort = ntohs(addr.sin_port);
    }
    return hSocket;
}
