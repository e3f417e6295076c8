#include "platform/name_lookup.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/winsock_start.h"

std::optional<std::uint32_t> LookUpIPv4Address(const std::string& strName, std::string& strReason) {
    if (!StartWinsock()) {
        strReason = "Windows Sockets did not start";
        return std::nullopt;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* pResult = nullptr;
    const int nError = getaddrinfo(strName.c_str(), nullptr, &hints, &pResult);
    if (nError != 0 || pResult == nullptr) {
        strReason = nError != 0 ? gai_strerrorA(nError) : "no address";
        return std::nullopt;
    }
    const std::uint32_t uAddress =
        ntohl(reinterpret_cast<const sockaddr_in*>(pResult->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(pResult);
    return uAddress;
}
