#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/file_api.h"

// The real file calls with chosen faults, counted from the first call of each kind; a read by
// position counts as a Read.
class CFaultyFileApi final : public IFileApi {
public:
    int nFailReadNumber = 0;       // the nth Read fails with nError (1 is the first); 0: none
    int nFailWriteNumber = 0;      // the nth Write fails with nError; 0: none
    int nFailSeekNumber = 0;       // the nth Seek fails with nError; 0: none
    int nFailDuplicateNumber = 0;  // the nth Duplicate fails with nError; 0: none
    int nError = EIO;
    bool bInterrupt = false;    // every Read and Write is first interrupted once (EINTR)
    std::size_t uWriteMax = 0;  // a Write takes at most this many bytes; 0: all it is given
    int nReads = 0;
    int nWrites = 0;
    int nSeeks = 0;
    int nDuplicates = 0;
    // Runs before each Open and Duplicate, as a file is taken: a test changes there what stands
    // at a name at the moment between a file's making and its reading.
    std::function<void()> fnBeforeTaking;

    int Open(const char* pszPath, FileOpenMode eMode) override;
    std::int64_t Read(int hFile, void* pBuffer, std::size_t uCount) override;
    std::int64_t ReadAt(int hFile, void* pBuffer, std::size_t uCount,
                        std::int64_t nOffset) override;
    std::int64_t Write(int hFile, const void* pData, std::size_t uCount) override;
    std::int64_t Seek(int hFile, std::int64_t nOffset) override;
    int Stat(int hFile, CFileStatus& status) override;
    int Duplicate(int hFile) override;
    int Close(int hFile) override;

private:
    // Whether the read just asked for is to fail, and with what errno when it does.
    bool ReadFails(int* pnCode);
    std::int64_t Fail(int nCode);
    // True when the call just made is to be interrupted: every other one, so that the retry
    // goes through.
    bool InterruptNow();

    bool m_bInterrupted = false;
};
