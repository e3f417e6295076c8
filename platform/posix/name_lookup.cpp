#include "platform/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

std::optional<std::uint32_t> LookUpIPv4Address(const std::string& strName, std::string& strReason) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* pResult = nullptr;
    const int nError = getaddrinfo(strName.c_str(), nullptr, &hints, &pResult);
    if (nError != 0 || pResult == nullptr) {
        strReason = nError != 0 ? gai_strerror(nError) : "no address";
        return std::nullopt;
    }
    const std::uint32_t uAddress =
        ntohl(reinterpret_cast<const sockaddr_in*>(pResult->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(pResult);
    return uAddress;
}
