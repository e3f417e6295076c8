/*
 * Plays the network for a fuzzed session. An offered datagram waits in a single slot until a
 * receive takes it, and each send or successful receive is appended to one traffic record, which
 * the transfer checks replay afterwards. Send and receive failures are armed ahead and used up by
 * one call, while bFailOpen lasts until it is cleared.
 */
#include "tests/fuzz/scripted_socket_api.h"

#include <algorithm>
#include <cerrno>

#include "tftp/tftp_protocol.h"

void CScriptedSocketApi::Offer(const std::uint8_t* pBytes, std::size_t uLength,
                               const CIpv4Endpoint& from) {
    m_offer = CTraffic{false, std::vector<std::uint8_t>(pBytes, pBytes + uLength), from};
    m_bHaveOffer = true;
}

SocketHandle CScriptedSocketApi::Open() {
    if (bFailOpen) {
        m_nLastError = EMFILE;
        return INVALID_SOCKET_HANDLE;
    }
    // Handles count up from 3 and are not reused, so a handle kept after Close fails CheckOpen.
    m_vecOpen.push_back(++m_hLastSocket);
    return m_hLastSocket;
}

long CScriptedSocketApi::SendTo(SocketHandle hSocket, const void* pData, std::size_t uLength,
                                const CIpv4Endpoint& to) {
    CheckOpen(hSocket);
    if (uLength > TFTP_PACKET_SIZE) {
        __builtin_trap();
    }
    const auto* pBytes = static_cast<const std::uint8_t*>(pData);
    // Recorded before the armed failure is looked at, so a block whose send fails still counts as
    // sent.
    m_vecTraffic.push_back({true, std::vector<std::uint8_t>(pBytes, pBytes + uLength), to});
    if (m_bFailNextSend) {
        m_bFailNextSend = false;
        m_nLastError = ENOBUFS;
        return -1;
    }
    return static_cast<long>(uLength);
}

long CScriptedSocketApi::RecvFrom(SocketHandle hSocket, void* pBuffer, std::size_t uCapacity,
                                  CIpv4Endpoint& from) {
    CheckOpen(hSocket);
    // An armed error goes first and leaves a waiting datagram for the next receive.
    if (m_nRecvError != 0) {
        m_nLastError = m_nRecvError;
        m_nRecvError = 0;
        return -1;
    }
    if (!m_bHaveOffer) {
        m_nLastError = EAGAIN;
        return -1;
    }
    m_bHaveOffer = false;
    // The slot is already empty here, so an oversized datagram is lost and stays out of the
    // traffic.
    if (m_offer.vecBytes.size() > uCapacity) {
        m_nLastError = EMSGSIZE;
        return -1;
    }
    std::copy(m_offer.vecBytes.begin(), m_offer.vecBytes.end(),
              static_cast<std::uint8_t*>(pBuffer));
    from = m_offer.peer;
    m_vecTraffic.push_back(m_offer);
    return static_cast<long>(m_offer.vecBytes.size());
}

void CScriptedSocketApi::Close(SocketHandle hSocket) {
    CheckOpen(hSocket);
    if (m_loop.IsWatched(hSocket)) {
        __builtin_trap();  // a socket must be unwatched before it is closed
    }
    std::erase(m_vecOpen, hSocket);
}

void CScriptedSocketApi::CheckOpen(SocketHandle hSocket) const {
    if (std::find(m_vecOpen.begin(), m_vecOpen.end(), hSocket) == m_vecOpen.end()) {
        __builtin_trap();
    }
}
