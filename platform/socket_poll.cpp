/*
 * Keeps two parallel lists, so one index names a socket and its finding; Add and Clear change both
 * together.
 */
#include "platform/socket_poll.h"

void CSocketPoll::Reserve(std::size_t uCount) {
    m_vecSockets.reserve(uCount);
    m_vecFound.reserve(uCount);
}

void CSocketPoll::Clear() {
    m_vecSockets.clear();
    m_vecFound.clear();
}

void CSocketPoll::Add(SocketHandle hSocket) {
    m_vecSockets.push_back(hSocket);
    m_vecFound.push_back(Readiness::Quiet);
}

CSocketPoll::Readiness CSocketPoll::ReadinessOf(std::size_t uIndex) const {
    return m_vecFound[uIndex];
}

CSocketPoll::Readiness CSocketPoll::ReadinessOfEvents(short nEvents, short nInvalidEvent) {
    // Tested first: an invalid socket's events are nonzero too and would otherwise count as Ready.
    if ((nEvents & nInvalidEvent) != 0) {
        return Readiness::Invalid;
    }
    return nEvents == 0 ? Readiness::Quiet : Readiness::Ready;
}
