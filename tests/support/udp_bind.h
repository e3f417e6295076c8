#pragma once

#include <cstdint>

// A non-blocking UDP socket bound to uPort of pszAddress (0: an ephemeral port), for the test
// peers that stand in for servers and links on loopback. Returns -1 on failure; else the socket,
// with the port it got in *pBoundPort when that is not null.
int BindUdpSocket(const char* pszAddress, std::uint16_t uPort, std::uint16_t* pBoundPort);
