#pragma once

#include <cstdint>

#include "platform/ipv4_endpoint.h"

// 127.0.0.1 in host byte order, where every test server listens.
inline constexpr std::uint32_t LOOPBACK_ADDRESS = 0x7F000001U;

// A test server's request port on this machine.
constexpr CIpv4Endpoint Loopback(std::uint16_t uPort) {
    return {LOOPBACK_ADDRESS, uPort};
}
