#include "platform/wake_pipe.h"

#include <winsock2.h>

#include <windows.h>

#include "platform/socket_api.h"
#include "platform/win32/system_error.h"

namespace {

// Where a socket of the pair is bound; its port as the system chose it.
bool LocalAddress(SOCKET hSocket, sockaddr_in& addr) {
    int nLength = sizeof addr;
    return getsockname(hSocket, reinterpret_cast<sockaddr*>(&addr), &nLength) == 0;
}

// Binds both ends to loopback and connects each to the other, so that the read end takes
// datagrams from the write end alone.
bool Pair(SOCKET hRead, SOCKET hWrite) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto* pAddr = reinterpret_cast<const sockaddr*>(&addr);
    if (bind(hRead, pAddr, sizeof addr) != 0 || bind(hWrite, pAddr, sizeof addr) != 0) {
        return false;
    }
    sockaddr_in addrRead{};
    sockaddr_in addrWrite{};
    return LocalAddress(hRead, addrRead) && LocalAddress(hWrite, addrWrite) &&
           connect(hRead, reinterpret_cast<const sockaddr*>(&addrWrite), sizeof addrWrite) == 0 &&
           connect(hWrite, reinterpret_cast<const sockaddr*>(&addrRead), sizeof addrRead) == 0;
}

}  // namespace

// Windows waits on sockets alone, so the pipe is a pair of UDP sockets on loopback, both
// non-blocking and not inherited like every socket of the programs.
bool CWakePipe::Open(std::error_code& error) {
    ISocketApi& sockets = SystemSocketApi();
    m_hRead = sockets.Open();
    m_hWrite = m_hRead == INVALID_SOCKET_HANDLE ? INVALID_SOCKET_HANDLE : sockets.Open();
    if (m_hWrite == INVALID_SOCKET_HANDLE) {
        error = std::error_code(sockets.LastError(), std::generic_category());
        Close();
        return false;
    }
    if (!Pair(static_cast<SOCKET>(m_hRead), static_cast<SOCKET>(m_hWrite))) {
        error = std::error_code(ErrnoOfSystemError(static_cast<unsigned long>(WSAGetLastError())),
                                std::generic_category());
        Close();
        return false;
    }
    return true;
}

void CWakePipe::CloseEnd(SocketHandle hEnd) {
    closesocket(static_cast<SOCKET>(hEnd));
}

void CWakePipe::Signal() const {
    const int nSavedError = WSAGetLastError();
    const char cWake = 1;
    send(static_cast<SOCKET>(m_hWrite), &cWake, 1, 0);
    WSASetLastError(nSavedError);
}

void CWakePipe::Drain() const {
    char buffer[64];
    while (recv(static_cast<SOCKET>(m_hRead), buffer, sizeof buffer, 0) > 0) {
    }
}
