#include "platform/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

CWakePipe::~CWakePipe() {
    Close();
}

bool CWakePipe::Open(std::error_code& error) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = std::error_code(errno, std::system_category());
        return false;
    }
    m_hRead = pipeEnds[0];
    m_hWrite = pipeEnds[1];
    return true;
}

void CWakePipe::Close() {
    if (m_hRead < 0) {
        return;
    }
    close(m_hRead);
    close(m_hWrite);
    m_hRead = -1;
    m_hWrite = -1;
}

void CWakePipe::Signal() const {
    const int nSavedErrno = errno;
    const char cWake = 1;
    [[maybe_unused]] const ssize_t nWritten = write(m_hWrite, &cWake, 1);
    errno = nSavedErrno;
}

void CWakePipe::Drain() const {
    char buffer[64];
    while (read(m_hRead, buffer, sizeof buffer) > 0) {
    }
}
