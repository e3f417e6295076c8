#include "platform/wake_pipe.h"

#include <initializer_list>

CWakePipe::~CWakePipe() {
    Close();
}

// Either end may be missing when making the other one failed.
void CWakePipe::Close() {
    for (SocketHandle* pEnd : {&m_hRead, &m_hWrite}) {
        if (*pEnd != INVALID_SOCKET_HANDLE) {
            CloseEnd(*pEnd);
            *pEnd = INVALID_SOCKET_HANDLE;
        }
    }
}
