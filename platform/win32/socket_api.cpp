#include <winsock2.h>
// Before the IP Helper's headers, whose interface rows it defines the address types of.
#include <ws2tcpip.h>

#include <windows.h>

#include <iphlpapi.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/bsd_socket_address.h"
#include "platform/socket_api.h"
#include "platform/socket_last_error.h"
#include "platform/win32/system_error.h"
#include "platform/win32/winsock_start.h"

namespace {

// Turns off the report of an ICMP "port unreachable" as a failure of the socket's next receive
// (WSAECONNRESET), which POSIX sockets that are not connected never give. The headers of mingw
// lack it.
constexpr DWORD SIO_UDP_CONNRESET_OFF = _WSAIOW(IOC_VENDOR, 12);

long Failed() {
    return SocketFailed(ErrnoOfSystemError(static_cast<unsigned long>(WSAGetLastError())));
}

SOCKET Native(SocketHandle hSocket) {
    return static_cast<SOCKET>(hSocket);
}

// Non-blocking, not inherited by a started program, and deaf to ICMP errors.
bool SetUp(SOCKET hSocket) {
    u_long uNonBlocking = 1;
    BOOL bReport = FALSE;
    DWORD dwReturned = 0;
    return ioctlsocket(hSocket, FIONBIO, &uNonBlocking) == 0 &&
           SetHandleInformation(reinterpret_cast<HANDLE>(hSocket), HANDLE_FLAG_INHERIT, 0) != 0 &&
           WSAIoctl(hSocket, SIO_UDP_CONNRESET_OFF, &bReport, sizeof bReport, nullptr, 0,
                    &dwReturned, nullptr, nullptr) == 0;
}

int Length(std::size_t uLength) {
    return static_cast<int>(std::min<std::size_t>(uLength, INT_MAX));
}

class CWin32SocketApi final : public ISocketApi {
public:
    SocketHandle Open() override {
        if (!StartWinsock()) {
            SocketFailed(ENETDOWN);
            return INVALID_SOCKET_HANDLE;
        }
        const SOCKET hSocket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (hSocket == INVALID_SOCKET) {
            Failed();
            return INVALID_SOCKET_HANDLE;
        }
        if (!SetUp(hSocket)) {
            Failed();
            ::closesocket(hSocket);
            return INVALID_SOCKET_HANDLE;
        }
        return static_cast<SocketHandle>(hSocket);
    }

    long SendTo(SocketHandle hSocket, const void* pData, std::size_t uLength,
                const CIpv4Endpoint& to) override {
        const sockaddr_in addrTo = ToSockaddr(to);
        const int nSent =
            ::sendto(Native(hSocket), static_cast<const char*>(pData), Length(uLength), 0,
                     reinterpret_cast<const sockaddr*>(&addrTo), sizeof addrTo);
        return nSent == SOCKET_ERROR ? Failed() : nSent;
    }

    // A datagram longer than the buffer is consumed and fails with WSAEMSGSIZE, its sender known.
    long RecvFrom(SocketHandle hSocket, void* pBuffer, std::size_t uCapacity,
                  CIpv4Endpoint& from) override {
        sockaddr_in addrFrom{};
        int nAddrLen = sizeof addrFrom;
        const int nReceived =
            ::recvfrom(Native(hSocket), static_cast<char*>(pBuffer), Length(uCapacity), 0,
                       reinterpret_cast<sockaddr*>(&addrFrom), &nAddrLen);
        if (nReceived == SOCKET_ERROR) {
            const long nFailed = Failed();
            if (LastSocketError() == EMSGSIZE) {
                from = FromSockaddr(addrFrom);
            }
            return nFailed;
        }
        from = FromSockaddr(addrFrom);
        return nReceived;
    }

    void Close(SocketHandle hSocket) override { ::closesocket(Native(hSocket)); }

    // The interface that the route to the address leaves by, and that interface's MTU. The
    // interface's own row rather than its IPv4 row, which Wine does not provide.
    std::uint32_t RouteMtu(std::uint32_t uAddress) override {
        sockaddr_in addrTo = ToSockaddr({uAddress, 0});
        DWORD dwInterface = 0;
        if (GetBestInterfaceEx(reinterpret_cast<sockaddr*>(&addrTo), &dwInterface) != NO_ERROR) {
            return 0;
        }
        MIB_IF_ROW2 row{};
        row.InterfaceIndex = dwInterface;
        return GetIfEntry2(&row) == NO_ERROR ? row.Mtu : 0;
    }

    int LastError() const override { return LastSocketError(); }
};

}  // namespace

ISocketApi& SystemSocketApi() {
    static CWin32SocketApi s_api;
    return s_api;
}
