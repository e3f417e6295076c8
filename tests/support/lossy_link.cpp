/*
 * Relays UDP datagrams between clients and a server through a growing set of sockets, each
 * standing in for one far address. Receive picks or opens the outgoing socket, Forward draws the
 * datagram's fate, and Transmit sends it at once or after Hold's timer has called Release. Each
 * Transmit also lets go the reordered datagrams waiting in its direction. Sockets stay open until
 * the link is destroyed, and the loop must outlive the link.
 */
#include "tests/support/lossy_link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "tests/support/udp_bind.h"

namespace {

// The largest UDP payload, so that the link passes on whatever it is given.
constexpr std::size_t MAX_DATAGRAM = 65535;

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

}  // namespace

std::string DescribeLinkCounts(const CLinkCounts& counts) {
    return std::to_string(counts.nDatagrams) + " datagrams, " + std::to_string(counts.nDropped) +
           " dropped, " + std::to_string(counts.nDuplicated) + " duplicated, " +
           std::to_string(counts.nReordered) + " reordered, " + std::to_string(counts.nDelayed) +
           " delayed";
}

CLossyLink::CLossyLink(IEventLoop& loop, const sockaddr_in& addrServer, const CLinkRates& rates,
                       std::uint32_t uSeed)
    : m_loop(loop), m_addrServer(addrServer), m_faults(rates, uSeed), m_vecBuffer(MAX_DATAGRAM) {}

CLossyLink::~CLossyLink() {
    // The loop has raw pointers to the held datagrams and the endpoints, so timers and watches
    // must go before the vectors free them.
    for (const auto& pHeld : m_vecHeld) {
        m_loop.KillTimer(pHeld->uTimer);
    }
    for (const auto& pEndpoint : m_vecEndpoints) {
        m_loop.UnwatchSocket(pEndpoint->hSocket);
        close(pEndpoint->hSocket);
    }
}

bool CLossyLink::Start(std::uint16_t uPort, const char* pszAddress) {
    m_strListenAddress = pszAddress;
    // The listening socket stands in for the server's request port: what clients send to it goes
    // to m_addrServer, and what the server sends from that port leaves through it.
    const CEndpoint* pListen = OpenEndpoint(true, m_addrServer, uPort);
    return pListen != nullptr;
}

void CLossyLink::CEndpoint::OnSocketReadable() {
    pLink->Receive(*this);
}

// What comes in on one side goes out on the other, to whom the receiving socket stands in for,
// from the socket that stands in for the sender there.
void CLossyLink::Receive(CEndpoint& endpoint) {
    sockaddr_in addrFrom{};
    socklen_t uLength = sizeof addrFrom;
    const ssize_t nReceived = recvfrom(endpoint.hSocket, m_vecBuffer.data(), m_vecBuffer.size(), 0,
                                       reinterpret_cast<sockaddr*>(&addrFrom), &uLength);
    if (nReceived < 0) {
        return;
    }
    const bool bOutFacesClients = !endpoint.bFacesClients;
    // Say client C writes to the listening socket: the way out is the server-side socket standing
    // in for C. When the server answers that socket from a new port T, the way out is a
    // client-side socket standing in for T, and the datagram goes to C.
    const CEndpoint* pOut = FindEndpoint(bOutFacesClients, addrFrom);
    // No server-side socket for this sender yet means that this is its first datagram, which must
    // not be duplicated.
    const bool bNewClient = pOut == nullptr && !bOutFacesClients;
    if (pOut == nullptr) {
        pOut = OpenEndpoint(bOutFacesClients, addrFrom, 0);
    }
    if (pOut != nullptr) {
        Forward(*pOut, endpoint.addrFar,
                std::string(m_vecBuffer.data(), static_cast<std::size_t>(nReceived)),
                bOutFacesClients ? LinkDirection::ToClient : LinkDirection::ToServer, !bNewClient);
    }
}

CLossyLink::CEndpoint* CLossyLink::FindEndpoint(bool bFacesClients,
                                                const sockaddr_in& addrFar) const {
    const auto it = std::find_if(m_vecEndpoints.begin(), m_vecEndpoints.end(),
                                 [&](const std::unique_ptr<CEndpoint>& pEndpoint) {
                                     return pEndpoint->bFacesClients == bFacesClients &&
                                            SameAddress(pEndpoint->addrFar, addrFar);
                                 });
    return it == m_vecEndpoints.end() ? nullptr : it->get();
}

CLossyLink::CEndpoint* CLossyLink::OpenEndpoint(bool bFacesClients, const sockaddr_in& addrFar,
                                                std::uint16_t uPort) {
    auto pEndpoint = std::make_unique<CEndpoint>();
    pEndpoint->pLink = this;
    pEndpoint->bFacesClients = bFacesClients;
    pEndpoint->addrFar = addrFar;
    std::uint16_t uBoundPort = 0;
    const char* pszAddress = bFacesClients ? m_strListenAddress.c_str() : "127.0.0.1";
    pEndpoint->hSocket = BindUdpSocket(pszAddress, uPort, &uBoundPort);
    if (pEndpoint->hSocket < 0) {
        return nullptr;
    }
    // The loop keeps this raw pointer; it stays valid as m_vecEndpoints grows, because the vector
    // moves only the unique_ptrs.
    if (!m_loop.WatchSocket(pEndpoint->hSocket, pEndpoint.get())) {
        close(pEndpoint->hSocket);
        return nullptr;
    }
    // The first endpoint is the listening one that Start opens; later ones must not change what
    // Port() reports.
    if (m_vecEndpoints.empty()) {
        m_uPort = uBoundPort;
    }
    m_vecEndpoints.push_back(std::move(pEndpoint));
    return m_vecEndpoints.back().get();
}

void CLossyLink::Forward(const CEndpoint& from, const sockaddr_in& addrTo, std::string strBytes,
                         LinkDirection eDirection, bool bMayDuplicate) {
    CLinkCounts& counts = m_counts[static_cast<int>(eDirection)];
    ++counts.nDatagrams;
    const CLinkFate fate = m_faults.Next(eDirection);
    if (fate.bDrop) {
        ++counts.nDropped;
        return;
    }
    // A duplicate that is not allowed is not counted either, though its chance has been drawn.
    const unsigned nCopies = fate.bDuplicate && bMayDuplicate ? 2 : 1;
    counts.nDuplicated += nCopies - 1;
    CDatagram datagram{this,
                       NO_TIMER,
                       &from,
                       addrTo,
                       std::move(strBytes),
                       eDirection,
                       nCopies,
                       fate.eHold == LinkHold::Reorder};
    const std::uint32_t uLatencyMs = m_faults.Rates().uLatencyMs;
    switch (fate.eHold) {
        case LinkHold::None:
            if (uLatencyMs == 0) {
                Transmit(datagram);
            } else {
                Hold(std::move(datagram), uLatencyMs);
            }
            return;
        case LinkHold::Reorder:
            ++counts.nReordered;
            break;
        case LinkHold::Delay:
            ++counts.nDelayed;
            break;
    }
    // With a latency of 20 ms and a hold of 5, the timer runs for 25. For a reordered datagram
    // this is only the longest wait, as the next one sent in its direction releases it sooner.
    Hold(std::move(datagram), uLatencyMs + fate.uHoldMs);
}

void CLossyLink::Hold(CDatagram held, std::uint32_t uHoldMs) {
    // On the heap the datagram keeps its address, which the timer's callback holds, while
    // m_vecHeld grows or is rearranged.
    auto pHeld = std::make_unique<CDatagram>(std::move(held));
    pHeld->uTimer =
        m_loop.SetTimer(uHoldMs, TimerKind::OneShot, [pDue = pHeld.get()] { Release(pDue); });
    m_vecHeld.push_back(std::move(pHeld));
}

void CLossyLink::Release(const CDatagram* pDue) {
    CLossyLink* pLink = pDue->pLink;
    const auto it =
        std::find_if(pLink->m_vecHeld.begin(), pLink->m_vecHeld.end(),
                     [pDue](const std::unique_ptr<CDatagram>& p) { return p.get() == pDue; });
    // Taken out of m_vecHeld before it is sent: Transmit rearranges that vector, and would find a
    // reordered datagram still in it and send it a second time.
    const std::unique_ptr<CDatagram> pHeld = std::move(*it);
    pLink->m_vecHeld.erase(it);
    pLink->Transmit(*pHeld);
}

void CLossyLink::Transmit(const CDatagram& datagram) {
    // Sending this one before those held back is what swaps their order.
    Send(datagram);
    ReleaseReordered(datagram.eDirection);
}

void CLossyLink::ReleaseReordered(LinkDirection eDirection) {
    // Stable, so that datagrams released together leave in the order they were held, and the rest
    // keep theirs.
    const auto itDue = std::stable_partition(
        m_vecHeld.begin(), m_vecHeld.end(), [eDirection](const std::unique_ptr<CDatagram>& pHeld) {
            return !pHeld->bUntilNext || pHeld->eDirection != eDirection;
        });
    std::vector<std::unique_ptr<CDatagram>> vecDue;
    std::move(itDue, m_vecHeld.end(), std::back_inserter(vecDue));
    m_vecHeld.erase(itDue, m_vecHeld.end());
    for (const auto& pHeld : vecDue) {
        // The timer would otherwise fire later with a pointer to a freed datagram.
        m_loop.KillTimer(pHeld->uTimer);
        Send(*pHeld);
    }
}

// The outcome is not looked at: a datagram that cannot be delivered is one more loss.
void CLossyLink::Send(const CDatagram& datagram) {
    for (unsigned i = 0; i < datagram.nCopies; ++i) {
        sendto(datagram.pFrom->hSocket, datagram.strBytes.data(), datagram.strBytes.size(), 0,
               reinterpret_cast<const sockaddr*>(&datagram.addrTo), sizeof datagram.addrTo);
    }
}
