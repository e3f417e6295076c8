#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "tests/support/link_faults.h"

// What a lossy link did to the datagrams of one direction.
struct CLinkCounts {
    unsigned nDatagrams = 0;  // came in
    unsigned nDropped = 0;
    unsigned nDuplicated = 0;
    unsigned nReordered = 0;
    unsigned nDelayed = 0;
};

// "N datagrams, N dropped, N duplicated, N reordered, N delayed"
std::string DescribeLinkCounts(const CLinkCounts& counts);

// A UDP link on loopback between TFTP clients and one server that loses, duplicates, reorders
// and delays datagrams in both directions, as CLinkFaults draws them. Clients send their requests
// to Port(). Each client gets a socket of its own towards the server, and each port the server
// answers from gets a socket of its own towards the clients, so that a client sees the server's
// new port of each transfer as it would without the link. It runs on any event loop and holds
// datagrams back with the loop's timers, so that on virtual time its delays take no time either.
//
// A client's first datagram, its request, is never duplicated: a server that starts a transfer
// for each request would take the copy for a second transfer of the same file, racing the first
// one on the server's side, which is not what the link is there to show.
class CLossyLink final {
public:
    CLossyLink(IEventLoop& loop, const sockaddr_in& addrServer, const CLinkRates& rates,
               std::uint32_t uSeed);
    ~CLossyLink();
    CLossyLink(const CLossyLink&) = delete;
    CLossyLink& operator=(const CLossyLink&) = delete;

    // Listens at uPort of pszAddress (0: an ephemeral port); false when that fails. The link
    // answers its clients from that address, so that an address of 127.0.0.0/8 can stand for one
    // gateway of many.
    bool Start(std::uint16_t uPort = 0, const char* pszAddress = "127.0.0.1");
    std::uint16_t Port() const { return m_uPort; }
    const CLinkCounts& Counts(LinkDirection eDirection) const {
        return m_counts[static_cast<int>(eDirection)];
    }

private:
    // A socket of the link that stands in for addrFar towards the other side.
    struct CEndpoint final : ISocketOwner {
        CLossyLink* pLink = nullptr;
        int hSocket = -1;
        bool bFacesClients = false;
        sockaddr_in addrFar{};
        void OnSocketReadable() override;
    };
    struct CDatagram {
        CLossyLink* pLink;
        TimerId uTimer;
        const CEndpoint* pFrom;
        sockaddr_in addrTo;
        std::string strBytes;
        LinkDirection eDirection;
        unsigned nCopies;
        bool bUntilNext;  // reordered: goes as soon as another datagram of its direction has gone
    };

    void Receive(CEndpoint& endpoint);
    CEndpoint* FindEndpoint(bool bFacesClients, const sockaddr_in& addrFar) const;
    CEndpoint* OpenEndpoint(bool bFacesClients, const sockaddr_in& addrFar, std::uint16_t uPort);
    void Forward(const CEndpoint& from, const sockaddr_in& addrTo, std::string strBytes,
                 LinkDirection eDirection, bool bMayDuplicate);
    void Hold(CDatagram held, std::uint32_t uHoldMs);
    void Transmit(const CDatagram& datagram);
    void ReleaseReordered(LinkDirection eDirection);
    static void Send(const CDatagram& datagram);
    static void Release(const CDatagram* pDue);

    IEventLoop& m_loop;
    sockaddr_in m_addrServer;
    CLinkFaults m_faults;
    std::string m_strListenAddress;
    std::uint16_t m_uPort = 0;
    std::vector<std::unique_ptr<CEndpoint>> m_vecEndpoints;
    std::vector<std::unique_ptr<CDatagram>> m_vecHeld;
    CLinkCounts m_counts[2];
    std::vector<char> m_vecBuffer;
};
