#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

// The system calls of CFile, behind one seam so that tests can interrupt them, shorten them or
// make them fail. Each returns what its POSIX call returns and, on failure, leaves the error in
// errno.
class IFileApi {
public:
    virtual ~IFileApi() = default;

    virtual int Open(const char* pszPath, int nFlags, mode_t uMode) = 0;
    virtual ssize_t Read(int hFile, void* pBuffer, std::size_t uCount) = 0;
    virtual ssize_t Write(int hFile, const void* pData, std::size_t uCount) = 0;
    virtual off_t Seek(int hFile, off_t nOffset) = 0;  // lseek(hFile, nOffset, SEEK_SET)
    virtual int Stat(int hFile, struct stat* pInfo) = 0;
    virtual int Close(int hFile) = 0;
};

// The real calls of this platform.
IFileApi& PosixFileApi();
