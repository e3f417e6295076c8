#include "platform/file_api.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

PathKind KindOfMode(mode_t uMode) {
    if (S_ISREG(uMode)) {
        return PathKind::RegularFile;
    }
    return S_ISDIR(uMode) ? PathKind::Directory : PathKind::Other;
}

int OpenFlags(FileOpenMode eMode) {
    switch (eMode) {
        case FileOpenMode::Read:
            return O_RDONLY;
        case FileOpenMode::CreateNew:
            return O_RDWR | O_CREAT | O_EXCL;
        case FileOpenMode::Append:
            return O_WRONLY | O_CREAT | O_APPEND;
    }
    return O_RDONLY;
}

class CPosixFileApi final : public IFileApi {
public:
    // O_NONBLOCK keeps open(2) from waiting for the other end of a named pipe; on the regular
    // files that are kept, it changes nothing. O_EXCL makes a written file always a new one: never
    // one that a link stands for, nor one known under another name too. A file appended to is
    // whatever its name stands for, as a user may keep a record elsewhere through a link.
    int Open(const char* pszPath, FileOpenMode eMode) override {
        return ::open(pszPath, OpenFlags(eMode) | O_NONBLOCK | O_CLOEXEC, 0666);
    }
    std::int64_t Read(int hFile, void* pBuffer, std::size_t uCount) override {
        return ::read(hFile, pBuffer, uCount);
    }
    std::int64_t ReadAt(int hFile, void* pBuffer, std::size_t uCount,
                        std::int64_t nOffset) override {
        return ::pread(hFile, pBuffer, uCount, static_cast<off_t>(nOffset));
    }
    std::int64_t Write(int hFile, const void* pData, std::size_t uCount) override {
        return ::write(hFile, pData, uCount);
    }
    std::int64_t Seek(int hFile, std::int64_t nOffset) override {
        return ::lseek(hFile, static_cast<off_t>(nOffset), SEEK_SET);
    }
    int Stat(int hFile, CFileStatus& status) override {
        struct stat info {};
        if (::fstat(hFile, &info) != 0) {
            return -1;
        }
        status = {KindOfMode(info.st_mode), info.st_size};
        return 0;
    }
    int Duplicate(int hFile) override { return ::fcntl(hFile, F_DUPFD_CLOEXEC, 0); }
    int Close(int hFile) override { return ::close(hFile); }
};

}  // namespace

IFileApi& SystemFileApi() {
    static CPosixFileApi s_api;
    return s_api;
}
