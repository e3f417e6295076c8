#include "tests/support/faulty_file_api.h"

#include <algorithm>

int CFaultyFileApi::Open(const char* pszPath, FileOpenMode eMode) {
    return SystemFileApi().Open(pszPath, eMode);
}

std::int64_t CFaultyFileApi::Read(int hFile, void* pBuffer, std::size_t uCount) {
    if (InterruptNow()) {
        return Fail(EINTR);
    }
    if (++nReads == nFailReadNumber) {
        return Fail(nError);
    }
    return SystemFileApi().Read(hFile, pBuffer, uCount);
}

std::int64_t CFaultyFileApi::Write(int hFile, const void* pData, std::size_t uCount) {
    if (InterruptNow()) {
        return Fail(EINTR);
    }
    if (++nWrites == nFailWriteNumber) {
        return Fail(nError);
    }
    const std::size_t uTaken = uWriteMax == 0 ? uCount : std::min(uCount, uWriteMax);
    return SystemFileApi().Write(hFile, pData, uTaken);
}

std::int64_t CFaultyFileApi::Seek(int hFile, std::int64_t nOffset) {
    if (++nSeeks == nFailSeekNumber) {
        return Fail(nError);
    }
    return SystemFileApi().Seek(hFile, nOffset);
}

int CFaultyFileApi::Stat(int hFile, CFileStatus& status) {
    return SystemFileApi().Stat(hFile, status);
}

int CFaultyFileApi::Close(int hFile) {
    return SystemFileApi().Close(hFile);
}

std::int64_t CFaultyFileApi::Fail(int nCode) {
    errno = nCode;
    return -1;
}

bool CFaultyFileApi::InterruptNow() {
    m_bInterrupted = bInterrupt && !m_bInterrupted;
    return m_bInterrupted;
}
