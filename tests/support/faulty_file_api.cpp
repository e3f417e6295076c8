#include "tests/support/faulty_file_api.h"

#include <algorithm>

int CFaultyFileApi::Open(const char* pszPath, int nFlags, mode_t uMode) {
    return PosixFileApi().Open(pszPath, nFlags, uMode);
}

ssize_t CFaultyFileApi::Read(int hFile, void* pBuffer, std::size_t uCount) {
    if (InterruptNow()) {
        return Fail(EINTR);
    }
    if (++nReads == nFailReadNumber) {
        return Fail(nError);
    }
    return PosixFileApi().Read(hFile, pBuffer, uCount);
}

ssize_t CFaultyFileApi::Write(int hFile, const void* pData, std::size_t uCount) {
    if (InterruptNow()) {
        return Fail(EINTR);
    }
    if (++nWrites == nFailWriteNumber) {
        return Fail(nError);
    }
    const std::size_t uTaken = uWriteMax == 0 ? uCount : std::min(uCount, uWriteMax);
    return PosixFileApi().Write(hFile, pData, uTaken);
}

off_t CFaultyFileApi::Seek(int hFile, off_t nOffset) {
    if (++nSeeks == nFailSeekNumber) {
        return static_cast<off_t>(Fail(nError));
    }
    return PosixFileApi().Seek(hFile, nOffset);
}

int CFaultyFileApi::Stat(int hFile, struct stat* pInfo) {
    return PosixFileApi().Stat(hFile, pInfo);
}

int CFaultyFileApi::Close(int hFile) {
    return PosixFileApi().Close(hFile);
}

ssize_t CFaultyFileApi::Fail(int nCode) {
    errno = nCode;
    return -1;
}

bool CFaultyFileApi::InterruptNow() {
    m_bInterrupted = bInterrupt && !m_bInterrupted;
    return m_bInterrupted;
}
