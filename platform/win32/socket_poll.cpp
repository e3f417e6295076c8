#include "platform/socket_poll.h"

#include <winsock2.h>

#include <windows.h>

#include "platform/win32/system_error.h"

CSocketPoll::CSocketPoll() = default;

CSocketPoll::~CSocketPoll() = default;

// WSAPoll refuses an empty set, where poll(2) only waits; a loop with timers and no socket sleeps
// instead.
int CSocketPoll::Wait(int nTimeoutMs, int& nError) {
    nError = 0;
    if (m_vecSockets.empty()) {
        Sleep(nTimeoutMs < 0 ? INFINITE : static_cast<DWORD>(nTimeoutMs));
        return 0;
    }
    // Normal data only: POLLIN also asks for out-of-band data, which a datagram socket never has,
    // and Wine's server answers that part with a getsockopt of its own on every datagram that
    // reaches a socket it has polled.
    m_vecFds.clear();
    for (const SocketHandle hSocket : m_vecSockets) {
        m_vecFds.push_back({static_cast<SOCKET>(hSocket), POLLRDNORM, 0});
    }
    const int nReady =
        WSAPoll(m_vecFds.data(), static_cast<ULONG>(m_vecFds.size()), static_cast<INT>(nTimeoutMs));
    if (nReady == SOCKET_ERROR) {
        nError = ErrnoOfSystemError(static_cast<unsigned long>(WSAGetLastError()));
        return -1;
    }
    for (std::size_t i = 0; i < m_vecFds.size(); ++i) {
        m_vecFound[i] = ReadinessOfEvents(m_vecFds[i].revents, POLLNVAL);
    }
    return nReady;
}
