#include "platform/new_stream.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/win32/wide_text.h"

// The C library's "x" mode means nothing to Microsoft's runtime, which would open an existing file
// and cut it short: _O_EXCL is what creates only a new one.
std::FILE* CreateNewStream(const char* pszPath) {
    const std::wstring strPath = WidePath(pszPath);
    if (strPath.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    const int hFile =
        ::_wopen(strPath.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
    if (hFile < 0) {
        return nullptr;
    }
    std::FILE* pFile = ::_fdopen(hFile, "wb");
    if (pFile == nullptr) {
        const int nError = errno;
        ::_close(hFile);
        errno = nError;
    }
    return pFile;
}
