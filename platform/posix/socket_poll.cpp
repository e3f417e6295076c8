#include "platform/socket_poll.h"

#include <poll.h>

#include <cerrno>

CSocketPoll::CSocketPoll() = default;

CSocketPoll::~CSocketPoll() = default;

void CSocketPoll::Reserve(std::size_t uCount) {
    m_vecFds.reserve(uCount);
}

void CSocketPoll::Clear() {
    m_vecFds.clear();
}

void CSocketPoll::Add(SocketHandle hSocket) {
    m_vecFds.push_back({static_cast<int>(hSocket), POLLIN, 0});
}

int CSocketPoll::Wait(int nTimeoutMs, int& nError) {
    const int nReady = ::poll(m_vecFds.data(), m_vecFds.size(), nTimeoutMs);
    nError = nReady < 0 ? errno : 0;
    return nReady;
}

CSocketPoll::Readiness CSocketPoll::ReadinessOf(std::size_t uIndex) const {
    const short nEvents = m_vecFds[uIndex].revents;
    if ((nEvents & POLLNVAL) != 0) {
        return Readiness::Invalid;
    }
    return nEvents == 0 ? Readiness::Quiet : Readiness::Ready;
}
