#include "platform/file_api.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

namespace {

PathKind KindOfMode(unsigned uMode) {
    if ((uMode & _S_IFMT) == _S_IFREG) {
        return PathKind::RegularFile;
    }
    return (uMode & _S_IFMT) == _S_IFDIR ? PathKind::Directory : PathKind::Other;
}

// One call moves at most what an unsigned int counts; the caller goes on with the rest.
unsigned Chunk(std::size_t uCount) {
    return static_cast<unsigned>(std::min<std::size_t>(uCount, INT_MAX));
}

// The runtime tells a folder opened for reading by EACCES alone, which the caller cannot tell
// from a file it may not read.
int OpenFailure(const char* pszPath) {
    const int nError = errno;
    return nError == EACCES && KindOfPath(pszPath) == PathKind::Directory ? EISDIR : nError;
}

// The runtime's descriptor of hHandle, which it then owns; -1 with the handle closed when the
// runtime has no descriptor left.
int DescriptorOf(HANDLE hHandle, int nAccess) {
    const int hFile =
        ::_open_osfhandle(reinterpret_cast<std::intptr_t>(hHandle), nAccess | _O_BINARY);
    if (hFile < 0) {
        CloseHandle(hHandle);
        errno = EMFILE;
    }
    return hFile;
}

HANDLE HandleOf(int hFile) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(hFile));
}

// A device takes a create as an open of itself: nothing new was made, because something stood
// at that name.
bool IsDiskFile(int hFile) {
    return GetFileType(HandleOf(hFile)) == FILE_TYPE_DISK;
}

// What a mode asks of CreateFileW, and the runtime's mode of the descriptor made of its handle.
struct COpenWay {
    DWORD dwAccess;
    DWORD dwShare;
    DWORD dwDisposition;
    int nRuntimeMode;
};

// A file opened to append is shared with other writers: the system puts each write at the end,
// after theirs, as the handle may append and never write in place.
COpenWay OpenWayOf(FileOpenMode eMode) {
    constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    switch (eMode) {
        case FileOpenMode::Read:
            return {GENERIC_READ, SHARE_ALL, OPEN_EXISTING, _O_RDONLY};
        case FileOpenMode::CreateNew:
            return {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
                    _O_RDWR};
        case FileOpenMode::Append:
            return {FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, SHARE_ALL, OPEN_ALWAYS,
                    _O_WRONLY};
    }
    return {GENERIC_READ, SHARE_ALL, OPEN_EXISTING, _O_RDONLY};
}

class CWin32FileApi final : public IFileApi {
public:
    // Opened by the system's own call, which shares the file for a rename: the runtime's open
    // does not, and a download renames its new file while it writes it, as a preparation does
    // the image it holds. A new file is the program's own, written by no other program while it
    // is open: an image held for sending stays the bytes that were made. Binary, or the runtime
    // would turn "\n" into "\r\n" and stop reading at 0x1A; not inherited, as a started program
    // must hold none of the files. CREATE_NEW makes a written file always a new one.
    int Open(const char* pszPath, FileOpenMode eMode) override {
        const std::wstring strPath = WidePath(pszPath);
        if (strPath.empty()) {
            errno = EINVAL;
            return -1;
        }
        const COpenWay way = OpenWayOf(eMode);
        const HANDLE hHandle = CreateFileW(strPath.c_str(), way.dwAccess, way.dwShare, nullptr,
                                           way.dwDisposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hHandle == INVALID_HANDLE_VALUE) {
            errno = ErrnoOfSystemError(GetLastError());
            errno = OpenFailure(pszPath);
            return -1;
        }
        const int hFile = DescriptorOf(hHandle, way.nRuntimeMode);
        if (hFile < 0) {
            return -1;
        }
        if (eMode == FileOpenMode::CreateNew && !IsDiskFile(hFile)) {
            ::_close(hFile);
            errno = EEXIST;
            return -1;
        }
        return hFile;
    }
    std::int64_t Read(int hFile, void* pBuffer, std::size_t uCount) override {
        return ::_read(hFile, pBuffer, Chunk(uCount));
    }
    // The offset of an OVERLAPPED read applies to a handle opened for waiting reads too.
    std::int64_t ReadAt(int hFile, void* pBuffer, std::size_t uCount,
                        std::int64_t nOffset) override {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(nOffset);
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(nOffset) >> 32);
        DWORD dwRead = 0;
        if (ReadFile(HandleOf(hFile), pBuffer, Chunk(uCount), &dwRead, &at)) {
            return dwRead;
        }
        const DWORD dwError = GetLastError();
        if (dwError == ERROR_HANDLE_EOF) {
            return 0;
        }
        errno = ErrnoOfSystemError(dwError);
        return -1;
    }
    std::int64_t Write(int hFile, const void* pData, std::size_t uCount) override {
        return ::_write(hFile, pData, Chunk(uCount));
    }
    std::int64_t Seek(int hFile, std::int64_t nOffset) override {
        return ::_lseeki64(hFile, nOffset, SEEK_SET);
    }
    int Stat(int hFile, CFileStatus& status) override {
        struct _stat64 info {};
        if (::_fstat64(hFile, &info) != 0) {
            return -1;
        }
        status = {KindOfMode(info.st_mode), info.st_size};
        return 0;
    }
    int Duplicate(int hFile) override {
        HANDLE hCopy = nullptr;
        const HANDLE hProcess = GetCurrentProcess();
        if (!DuplicateHandle(hProcess, HandleOf(hFile), hProcess, &hCopy, 0, FALSE,
                             DUPLICATE_SAME_ACCESS)) {
            errno = ErrnoOfSystemError(GetLastError());
            return -1;
        }
        return DescriptorOf(hCopy, _O_RDONLY);
    }
    int Close(int hFile) override { return ::_close(hFile); }
};

}  // namespace

IFileApi& SystemFileApi() {
    static CWin32FileApi s_api;
    return s_api;
}
