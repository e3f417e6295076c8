/*
 * A self-pipe: Signal writes a byte that makes the read end readable, and Drain empties it again.
 */
#include "platform/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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

void CWakePipe::CloseEnd(SocketHandle hEnd) {
    close(static_cast<int>(hEnd));
}

void CWakePipe::Signal() const {
    const int nSavedErrno = errno;
    const char cWake = 1;
    // A full pipe makes this fail at once, which loses nothing: the bytes already there keep the
    // read end readable.
    [[maybe_unused]] const ssize_t nWritten = write(static_cast<int>(m_hWrite), &cWake, 1);
    errno = nSavedErrno;
}

void CWakePipe::Drain() const {
    char buffer[64];
    // Ends when the empty pipe fails the read with EAGAIN; a blocking read end would hang here.
    while (read(static_cast<int>(m_hRead), buffer, sizeof buffer) > 0) {
    }
}
