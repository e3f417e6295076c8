/*
 * Accepts text only if all of it is digits and the value is a usable port.
 */
#include "platform/port_number.h"

#include <charconv>

std::optional<std::uint16_t> ParsePortNumber(std::string_view strText) {
    if (strText.empty() || strText.front() < '0' || strText.front() > '9') {
        return std::nullopt;
    }
    unsigned uPort = 0;
    const char* pszEnd = strText.data() + strText.size();
    const auto [pszStop, eError] = std::from_chars(strText.data(), pszEnd, uPort);
    // "80x" stops before pszEnd, a number too large for unsigned sets eError, and "65536" parses
    // but fails the range; "0080" passes as 80.
    if (eError != std::errc() || pszStop != pszEnd || uPort == 0 || uPort > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(uPort);
}
