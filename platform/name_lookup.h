#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The first IPv4 address (host byte order) that the system's name lookup finds for strName;
// nothing otherwise, with the system's reason in strReason. Waits as long as the name servers
// take.
std::optional<std::uint32_t> LookUpIPv4Address(const std::string& strName, std::string& strReason);
