#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
        const ssize_t nRead = ::read(m_hFile, pBytes + uDone, uCount - uDone);
        if (nRead == 0) {
            break;
        }
        if (nRead < 0) {
            if (errno == EINTR) {
                continue;
            }
            m_nError = errno;
            return -1;
        }
        uDone += static_cast<std::size_t>(nRead);
    }
    return static_cast<long>(uDone);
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
}
