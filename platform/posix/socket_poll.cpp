/*
 * Polls the sockets in m_vecSockets for input and stores each one's readiness at the same index in
 * m_vecFound.
 */
#include "platform/socket_poll.h"

#include <poll.h>

#include <cerrno>

CSocketPoll::CSocketPoll() = default;

CSocketPoll::~CSocketPoll() = default;

int CSocketPoll::Wait(int nTimeoutMs, int& nError) {
    m_vecFds.clear();
    for (const SocketHandle hSocket : m_vecSockets) {
        m_vecFds.push_back({static_cast<int>(hSocket), POLLIN, 0});
    }
    const int nReady = ::poll(m_vecFds.data(), m_vecFds.size(), nTimeoutMs);
    if (nReady < 0) {
        nError = errno;
        return -1;
    }
    nError = 0;
    // m_vecFound is not resized here, so it must already have an entry for each socket; a failed
    // poll leaves it untouched.
    for (std::size_t i = 0; i < m_vecFds.size(); ++i) {
        m_vecFound[i] = ReadinessOfEvents(m_vecFds[i].revents, POLLNVAL);
    }
    return nReady;
}
