#pragma once

#include <netinet/in.h>

#include <cstddef>

// The UDP calls of the transfer engine, behind one seam so that tests can make them fail.
class ISocketApi {
public:
    virtual ~ISocketApi() = default;

    // A non-blocking UDP socket over IPv4; -1 on failure.
    virtual int Open() = 0;

    // Sends one datagram; the number of bytes sent, or -1 on failure.
    virtual long SendTo(int hSocket, const void* pData, std::size_t uLength,
                        const sockaddr_in& addrTo) = 0;

    // Takes one datagram of at most uCapacity bytes with its sender; its length, or -1 on failure.
    // A longer datagram is consumed and is a failure with LastError() == EMSGSIZE; addrFrom then
    // holds its sender.
    virtual long RecvFrom(int hSocket, void* pBuffer, std::size_t uCapacity,
                          sockaddr_in& addrFrom) = 0;

    virtual void Close(int hSocket) = 0;

    // The error code (errno) of the last failed call.
    virtual int LastError() const = 0;
};

// The real calls of this platform.
ISocketApi& PosixSocketApi();
