#pragma once

#include <cstdint>

// Where a datagram goes to or comes from: an IPv4 address and a UDP port, both in host byte
// order (the address's first dotted number in the top byte), so that no part above the platform
// deals with the network's byte order.
struct CIpv4Endpoint {
    std::uint32_t uAddress = 0;
    std::uint16_t uPort = 0;

    friend bool operator==(const CIpv4Endpoint&, const CIpv4Endpoint&) = default;
};

// The limited broadcast address, 255.255.255.255.
inline constexpr std::uint32_t IPV4_BROADCAST = 0xFFFFFFFFU;
