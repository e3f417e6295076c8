#pragma once

#include <cstdint>

#include "platform/socket_handle.h"

// A non-blocking UDP socket bound to uPort of pszAddress (0: an ephemeral port), for the test
// peers that stand in for servers and links on loopback. The platform's own socket, so that its
// calls send and receive on it; INVALID_SOCKET_HANDLE on failure, else the socket, with the port
// it got in *pBoundPort when that is not null.
SocketHandle BindUdpSocket(const char* pszAddress, std::uint16_t uPort, std::uint16_t* pBoundPort);
