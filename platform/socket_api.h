#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ipv4_endpoint.h"
#include "platform/socket_handle.h"

// The UDP calls of the transfer engine, behind one seam so that tests can make them fail.
class ISocketApi {
public:
    virtual ~ISocketApi() = default;

    // A non-blocking UDP socket over IPv4; INVALID_SOCKET_HANDLE on failure.
    virtual SocketHandle Open() = 0;

    // Sends one datagram; the number of bytes sent, or -1 on failure.
    virtual long SendTo(SocketHandle hSocket, const void* pData, std::size_t uLength,
                        const CIpv4Endpoint& to) = 0;

    // Takes one datagram of at most uCapacity bytes with its sender; its length, or -1 on failure.
    // A longer datagram is consumed and is a failure with LastError() == EMSGSIZE; from then
    // holds its sender.
    virtual long RecvFrom(SocketHandle hSocket, void* pBuffer, std::size_t uCapacity,
                          CIpv4Endpoint& from) = 0;

    virtual void Close(SocketHandle hSocket) = 0;

    // The MTU of the route to uAddress (host byte order) as the system knows it, the largest
    // datagram with its headers that leaves whole; 0 when it cannot tell.
    virtual std::uint32_t RouteMtu(std::uint32_t uAddress) = 0;

    // The error code (errno) of the last failed call.
    virtual int LastError() const = 0;
};

// The real calls of this platform.
ISocketApi& SystemSocketApi();
