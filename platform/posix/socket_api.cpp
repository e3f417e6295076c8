/*
 * Carries UDP datagrams over IPv4 through non-blocking sockets, converting between CIpv4Endpoint
 * and sockaddr_in at each send and receive. Failures to open, send or receive pass their code to
 * SocketFailed, and LastError answers from LastSocketError. The route query stands apart: it uses
 * a socket of its own and reports failure only as 0.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/bsd_socket_address.h"
#include "platform/socket_api.h"
#include "platform/socket_last_error.h"

namespace {

// Must come straight after the failed call, before another one can change errno.
long Failed() {
    return SocketFailed(errno);
}

// A route is chosen by address alone; connect(2) still wants a port.
constexpr std::uint16_t ANY_REMOTE_PORT = 9;

int Descriptor(SocketHandle hSocket) {
    return static_cast<int>(hSocket);
}

class CPosixSocketApi final : public ISocketApi {
public:
    SocketHandle Open() override {
        // Non-blocking, so a receive with nothing waiting fails at once instead of stalling the
        // caller; close-on-exec keeps the descriptor out of programs started by exec.
        const int hSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (hSocket < 0) {
            Failed();
            return INVALID_SOCKET_HANDLE;
        }
        return hSocket;
    }

    long SendTo(SocketHandle hSocket, const void* pData, std::size_t uLength,
                const CIpv4Endpoint& to) override {
        const sockaddr_in addrTo = ToSockaddr(to);
        const ssize_t nSent = ::sendto(Descriptor(hSocket), pData, uLength, 0,
                                       reinterpret_cast<const sockaddr*>(&addrTo), sizeof addrTo);
        return nSent < 0 ? Failed() : nSent;
    }

    long RecvFrom(SocketHandle hSocket, void* pBuffer, std::size_t uCapacity,
                  CIpv4Endpoint& from) override {
        sockaddr_in addrFrom{};
        socklen_t uAddrLen = sizeof addrFrom;
        // MSG_TRUNC makes the result the datagram's real length, so a longer one is told apart
        // from one that fits exactly.
        const ssize_t nReceived = ::recvfrom(Descriptor(hSocket), pBuffer, uCapacity, MSG_TRUNC,
                                             reinterpret_cast<sockaddr*>(&addrFrom), &uAddrLen);
        if (nReceived < 0) {
            return Failed();
        }
        // Filled in before the length check, so the sender is known even when the datagram turns
        // out too long.
        from = FromSockaddr(addrFrom);
        // With a capacity of 1500, a datagram of 1600 bytes gives 1600 here: the buffer holds the
        // first 1500, the rest is lost, and the call fails with EMSGSIZE.
        if (static_cast<std::size_t>(nReceived) > uCapacity) {
            return SocketFailed(EMSGSIZE);
        }
        return nReceived;
    }

    void Close(SocketHandle hSocket) override { ::close(Descriptor(hSocket)); }

    // Connecting a UDP socket sends nothing: it only picks the route, whose MTU IP_MTU tells.
    std::uint32_t RouteMtu(std::uint32_t uAddress) override {
        // A short-lived socket, so that no socket in use becomes connected to this address.
        const int hSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (hSocket < 0) {
            return 0;
        }
        const sockaddr_in addrTo = ToSockaddr({uAddress, ANY_REMOTE_PORT});
        int nMtu = 0;
        socklen_t uLength = sizeof nMtu;
        // The order matters: IP_MTU can be read only from a connected socket.
        const bool bKnown =
            ::connect(hSocket, reinterpret_cast<const sockaddr*>(&addrTo), sizeof addrTo) == 0 &&
            ::getsockopt(hSocket, IPPROTO_IP, IP_MTU, &nMtu, &uLength) == 0;
        ::close(hSocket);
        return bKnown && nMtu > 0 ? static_cast<std::uint32_t>(nMtu) : 0;
    }

    int LastError() const override { return LastSocketError(); }
};

}  // namespace

ISocketApi& SystemSocketApi() {
    static CPosixSocketApi s_api;
    return s_api;
}
