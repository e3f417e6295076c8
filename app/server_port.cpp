/*
 * Picks the server port from an environment variable: unset or empty quietly gives
 * TFTP_SERVER_PORT, while text that ParsePortNumber rejects gives the same port with a warning on
 * stderr.
 */
#include "app/server_port.h"

#include "platform/port_number.h"
#include "tftp/tftp_protocol.h"

#include <cstdio>
#include <cstdlib>

std::uint16_t ServerPortFromEnvironment() {
    const char* pszValue = std::getenv(SERVER_PORT_VARIABLE);
    if (pszValue == nullptr || *pszValue == '\0') {
        return TFTP_SERVER_PORT;
    }
    if (const std::optional<std::uint16_t> uPort = ParsePortNumber(pszValue)) {
        return *uPort;
    }
    std::fprintf(stderr, "warning: %s=\"%s\" is not a port number from 1 to 65535; using port %u\n",
                 SERVER_PORT_VARIABLE, pszValue, static_cast<unsigned>(TFTP_SERVER_PORT));
    return TFTP_SERVER_PORT;
}
