#include "platform/name_lookup.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/bsd_name_lookup.h"
#include "platform/win32/winsock_start.h"

std::optional<std::uint32_t> LookUpIPv4Address(const std::string& strName, std::string& strReason) {
    if (!StartWinsock()) {
        strReason = "Windows Sockets did not start";
        return std::nullopt;
    }
    // The narrow text of the error: in a build for Unicode, gai_strerror names the wide one.
    return LookUpFirstIPv4Address(strName, strReason, gai_strerrorA);
}
