#pragma once

#include "platform/ipv4_endpoint.h"

// The conversions between an endpoint and the system's sockaddr_in, which POSIX sockets and Winsock
// define alike, written once for both. Only a platform's own files include it, after their
// system's socket headers (<netinet/in.h> and <arpa/inet.h>, or <winsock2.h>); it names none of
// them itself, so that no part above the platform can take the system in through it.

inline sockaddr_in ToSockaddr(const CIpv4Endpoint& endpoint) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(endpoint.uPort);
    addr.sin_addr.s_addr = htonl(endpoint.uAddress);
    return addr;
}

inline CIpv4Endpoint FromSockaddr(const sockaddr_in& addr) {
    return {ntohl(addr.sin_addr.s_addr), ntohs(addr.sin_port)};
}
