/*
 * Hands each call on to SystemFileApi(), except those the public fields pick out: these return -1
 * with errno set and never reach the real file. Read and ReadAt share one counter through
 * ReadFails, and both share with Write the flag that alternates interruptions. An interrupted call
 * is not counted.
 */
#include "tests/support/faulty_file_api.h"

#include <algorithm>

int CFaultyFileApi::Open(const char* pszPath, FileOpenMode eMode) {
    if (fnBeforeTaking) {
        fnBeforeTaking();
    }
    return SystemFileApi().Open(pszPath, eMode);
}

std::int64_t CFaultyFileApi::Read(int hFile, void* pBuffer, std::size_t uCount) {
    int nCode = 0;
    if (ReadFails(&nCode)) {
        return Fail(nCode);
    }
    return SystemFileApi().Read(hFile, pBuffer, uCount);
}

std::int64_t CFaultyFileApi::ReadAt(int hFile, void* pBuffer, std::size_t uCount,
                                    std::int64_t nOffset) {
    int nCode = 0;
    if (ReadFails(&nCode)) {
        return Fail(nCode);
    }
    return SystemFileApi().ReadAt(hFile, pBuffer, uCount, nOffset);
}

bool CFaultyFileApi::ReadFails(int* pnCode) {
    // Tested before the count: with bInterrupt set and nFailReadNumber 2, the calls go EINTR,
    // read, EINTR, nError, so the fourth call is the one that fails for good.
    if (InterruptNow()) {
        *pnCode = EINTR;
        return true;
    }
    *pnCode = nError;
    return ++nReads == nFailReadNumber;
}

std::int64_t CFaultyFileApi::Write(int hFile, const void* pData, std::size_t uCount) {
    if (InterruptNow()) {
        return Fail(EINTR);
    }
    if (++nWrites == nFailWriteNumber) {
        return Fail(nError);
    }
    // A cap of 4 on a write of 10 bytes passes on 4, so the caller sees a short write and has to
    // send the rest itself.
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

int CFaultyFileApi::Duplicate(int hFile) {
    // The hook runs even for a Duplicate that is then made to fail.
    if (fnBeforeTaking) {
        fnBeforeTaking();
    }
    if (++nDuplicates == nFailDuplicateNumber) {
        errno = nError;
        return -1;
    }
    return SystemFileApi().Duplicate(hFile);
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
