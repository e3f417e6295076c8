#include "platform/socket_poll.h"

#include <winsock2.h>

#include <windows.h>

#include "platform/win32/system_error.h"

CSocketPoll::CSocketPoll() = default;

CSocketPoll::~CSocketPoll() = default;

void CSocketPoll::Reserve(std::size_t uCount) {
    m_vecFds.reserve(uCount);
}

void CSocketPoll::Clear() {
    m_vecFds.clear();
}

void CSocketPoll::Add(SocketHandle hSocket) {
    m_vecFds.push_back({static_cast<SOCKET>(hSocket), POLLIN, 0});
}

// WSAPoll refuses an empty set, where poll(2) only waits; a loop with timers and no socket sleeps
// instead.
int CSocketPoll::Wait(int nTimeoutMs, int& nError) {
    nError = 0;
    if (m_vecFds.empty()) {
        Sleep(nTimeoutMs < 0 ? INFINITE : static_cast<DWORD>(nTimeoutMs));
        return 0;
    }
    const int nReady =
        WSAPoll(m_vecFds.data(), static_cast<ULONG>(m_vecFds.size()), static_cast<INT>(nTimeoutMs));
    if (nReady == SOCKET_ERROR) {
        nError = ErrnoOfSystemError(static_cast<unsigned long>(WSAGetLastError()));
        return -1;
    }
    return nReady;
}

CSocketPoll::Readiness CSocketPoll::ReadinessOf(std::size_t uIndex) const {
    const short nEvents = m_vecFds[uIndex].revents;
    if ((nEvents & POLLNVAL) != 0) {
        return Readiness::Invalid;
    }
    return nEvents == 0 ? Readiness::Quiet : Readiness::Ready;
}
