/*
 * Passes each file operation straight to its POSIX call, so short counts, -1 results and errno
 * reach the caller unchanged, and an interrupted call is not retried.
 */
#include <fcntl.h>
#include <unistd.h>

#include "platform/file_api.h"

namespace {

class CPosixFileApi final : public IFileApi {
public:
    int Open(const char* pszPath, int nFlags, mode_t uMode) override {
        return ::open(pszPath, nFlags, uMode);
    }
    ssize_t Read(int hFile, void* pBuffer, std::size_t uCount) override {
        return ::read(hFile, pBuffer, uCount);
    }
    ssize_t Write(int hFile, const void* pData, std::size_t uCount) override {
        return ::write(hFile, pData, uCount);
    }
    off_t Seek(int hFile, off_t nOffset) override { return ::lseek(hFile, nOffset, SEEK_SET); }
    int Stat(int hFile, struct stat* pInfo) override { return ::fstat(hFile, pInfo); }
    int Close(int hFile) override { return ::close(hFile); }
};

}  // namespace

// The object is built on first use and holds no state, so all callers share it.
IFileApi& PosixFileApi() {
    static CPosixFileApi s_api;
    return s_api;
}
