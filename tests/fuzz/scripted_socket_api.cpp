#include "tests/fuzz/scripted_socket_api.h"

#include <algorithm>
#include <cerrno>

#include "tftp/tftp_protocol.h"

void CScriptedSocketApi::Offer(const std::uint8_t* pBytes, std::size_t uLength,
                               const sockaddr_in& addrFrom) {
    m_offer = CTraffic{false, std::vector<std::uint8_t>(pBytes, pBytes + uLength), addrFrom};
    m_bHaveOffer = true;
}

int CScriptedSocketApi::Open() {
    if (bFailOpen) {
        m_nLastError = EMFILE;
        return -1;
    }
    m_vecOpen.push_back(++m_hLastSocket);
    return m_hLastSocket;
}

long CScriptedSocketApi::SendTo(int hSocket, const void* pData, std::size_t uLength,
                                const sockaddr_in& addrTo) {
    CheckOpen(hSocket);
    if (uLength > TFTP_PACKET_SIZE) {
        __builtin_trap();
    }
    const auto* pBytes = static_cast<const std::uint8_t*>(pData);
    m_vecTraffic.push_back({true, std::vector<std::uint8_t>(pBytes, pBytes + uLength), addrTo});
    if (m_bFailNextSend) {
        m_bFailNextSend = false;
        m_nLastError = ENOBUFS;
        return -1;
    }
    return static_cast<long>(uLength);
}

long CScriptedSocketApi::RecvFrom(int hSocket, void* pBuffer, std::size_t uCapacity,
                                  sockaddr_in& addrFrom) {
    CheckOpen(hSocket);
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
    if (m_offer.vecBytes.size() > uCapacity) {
        m_nLastError = EMSGSIZE;
        return -1;
    }
    std::copy(m_offer.vecBytes.begin(), m_offer.vecBytes.end(),
              static_cast<std::uint8_t*>(pBuffer));
    addrFrom = m_offer.addrPeer;
    m_vecTraffic.push_back(m_offer);
    return static_cast<long>(m_offer.vecBytes.size());
}

void CScriptedSocketApi::Close(int hSocket) {
    CheckOpen(hSocket);
    if (m_loop.IsWatched(hSocket)) {
        __builtin_trap();  // a socket must be unwatched before it is closed
    }
    std::erase(m_vecOpen, hSocket);
}

void CScriptedSocketApi::CheckOpen(int hSocket) const {
    if (std::find(m_vecOpen.begin(), m_vecOpen.end(), hSocket) == m_vecOpen.end()) {
        __builtin_trap();
    }
}
