#include "app/server_port.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

std::optional<std::uint16_t> ParsePortNumber(std::string_view strText) {
    if (strText.empty() || strText.front() < '0' || strText.front() > '9') {
        return std::nullopt;
    }
    unsigned uPort = 0;
    const char* pszEnd = strText.data() + strText.size();
    const auto [pszStop, eError] = std::from_chars(strText.data(), pszEnd, uPort);
    if (eError != std::errc() || pszStop != pszEnd || uPort == 0 || uPort > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(uPort);
}

std::uint16_t ServerPortFromEnvironment() {
    const char* pszValue = std::getenv(SERVER_PORT_VARIABLE);
    if (pszValue == nullptr || *pszValue == '\0') {
        return DEFAULT_SERVER_PORT;
    }
    if (const std::optional<std::uint16_t> uPort = ParsePortNumber(pszValue)) {
        return *uPort;
    }
    std::fprintf(stderr, "warning: %s=\"%s\" is not a port number from 1 to 65535; using port %u\n",
                 SERVER_PORT_VARIABLE, pszValue, static_cast<unsigned>(DEFAULT_SERVER_PORT));
    return DEFAULT_SERVER_PORT;
}
