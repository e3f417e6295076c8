#pragma once

#include <cstdint>

// An open socket as the system knows it. Wide enough for a descriptor number and for a handle of
// the size of a pointer alike, so that every platform's sockets fit the same type.
using SocketHandle = std::intptr_t;

// No socket: what a failed open returns, and what a holder keeps while it has none.
inline constexpr SocketHandle INVALID_SOCKET_HANDLE = -1;
