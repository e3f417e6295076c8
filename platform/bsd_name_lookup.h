#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/bsd_socket_address.h"

// The name lookup that POSIX and Winsock share word for word, getaddrinfo, written once for both.
// Only a platform's own files include it, after their system's headers of the call (<netdb.h>, or
// <ws2tcpip.h>) and of the socket address (see bsd_socket_address.h); it names none of them
// itself, so that no part above the platform can take the system in through it.

// The first IPv4 address (host byte order) that getaddrinfo finds for strName; nothing otherwise,
// with the reason in strReason. fnErrorText gives the text of getaddrinfo's error code, a call
// that each system names in its own way.
template <typename FnErrorText>
std::optional<std::uint32_t> LookUpFirstIPv4Address(const std::string& strName,
                                                    std::string& strReason,
                                                    FnErrorText fnErrorText) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* pResult = nullptr;
    const int nError = getaddrinfo(strName.c_str(), nullptr, &hints, &pResult);
    if (nError != 0 || pResult == nullptr) {
        strReason = nError != 0 ? fnErrorText(nError) : "no address";
        return std::nullopt;
    }
    const CIpv4Endpoint found =
        FromSockaddr(*reinterpret_cast<const sockaddr_in*>(pResult->ai_addr));
    freeaddrinfo(pResult);
    return found.uAddress;
}
