#pragma once

#include <cerrno>
#include <cstddef>

#include "platform/file_api.h"

// The real file calls with chosen faults, counted from the first call of each kind.
class CFaultyFileApi final : public IFileApi {
public:
    int nFailReadNumber = 0;   // the nth Read fails with nError (1 is the first); 0: none
    int nFailWriteNumber = 0;  // the nth Write fails with nError; 0: none
    int nFailSeekNumber = 0;   // the nth Seek fails with nError; 0: none
    int nError = EIO;
    bool bInterrupt = false;    // every Read and Write is first interrupted once (EINTR)
    std::size_t uWriteMax = 0;  // a Write takes at most this many bytes; 0: all it is given
    int nReads = 0;
    int nWrites = 0;
    int nSeeks = 0;

    int Open(const char* pszPath, int nFlags, mode_t uMode) override;
    ssize_t Read(int hFile, void* pBuffer, std::size_t uCount) override;
    ssize_t Write(int hFile, const void* pData, std::size_t uCount) override;
    off_t Seek(int hFile, off_t nOffset) override;
    int Stat(int hFile, struct stat* pInfo) override;
    int Close(int hFile) override;

private:
    ssize_t Fail(int nCode);
    // True when the call just made is to be interrupted: every other one, so that the retry
    // goes through.
    bool InterruptNow();

    bool m_bInterrupted = false;
};
