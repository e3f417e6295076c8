#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Large enough that reading costs little next to sending, small enough to allocate per file.
constexpr std::size_t READ_AHEAD = 64 * 1024;

}  // namespace

CFile::~CFile() {
    Close();
}

bool CFile::Open(const char* pszPath, Mode eMode) {
    Close();
    const int nFlags = eMode == Mode::Read ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    m_hFile = ::open(pszPath, nFlags | O_CLOEXEC, 0666);
    if (m_hFile < 0) {
        m_nError = errno;
        return false;
    }
    return true;
}

long CFile::Read(void* pBuffer, std::size_t uCount) {
    auto* pBytes = static_cast<char*>(pBuffer);
    std::size_t uDone = 0;
    while (uDone < uCount) {
        if (m_uReadPos == m_uReadEnd && !FillReadBuffer()) {
            return -1;
        }
        if (m_uReadPos == m_uReadEnd) {
            break;
        }
        const std::size_t uTake = std::min(uCount - uDone, m_uReadEnd - m_uReadPos);
        std::memcpy(pBytes + uDone, m_pReadBuf.get() + m_uReadPos, uTake);
        m_uReadPos += uTake;
        uDone += uTake;
    }
    return static_cast<long>(uDone);
}

// false on a read error; at the end of the file the buffer stays empty.
bool CFile::FillReadBuffer() {
    if (!m_pReadBuf) {
        m_pReadBuf = std::make_unique<char[]>(READ_AHEAD);
    }
    m_uReadPos = 0;
    m_uReadEnd = 0;
    for (;;) {
        const ssize_t nRead = ::read(m_hFile, m_pReadBuf.get(), READ_AHEAD);
        if (nRead >= 0) {
            m_uReadEnd = static_cast<std::size_t>(nRead);
            return true;
        }
        if (errno != EINTR) {
            m_nError = errno;
            return false;
        }
    }
}

bool CFile::Write(const void* pData, std::size_t uCount) {
    const auto* pBytes = static_cast<const char*>(pData);
    std::size_t uDone = 0;
    while (uDone < uCount) {
        const ssize_t nWritten = ::write(m_hFile, pBytes + uDone, uCount - uDone);
        if (nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            m_nError = errno;
            return false;
        }
        uDone += static_cast<std::size_t>(nWritten);
    }
    return true;
}

std::int64_t CFile::Size() {
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0) {
        m_nError = errno;
        return -1;
    }
    return st.st_size;
}

void CFile::Close() {
    if (m_hFile >= 0) {
        ::close(m_hFile);
        m_hFile = -1;
    }
    m_uReadPos = 0;
    m_uReadEnd = 0;
}
