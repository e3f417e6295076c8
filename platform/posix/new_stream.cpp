#include "platform/new_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

std::FILE* CreateNewStream(const char* pszPath) {
    const int hFile = ::open(pszPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (hFile < 0) {
        return nullptr;
    }
    std::FILE* pFile = ::fdopen(hFile, "wb");
    if (pFile == nullptr) {
        const int nError = errno;
        ::close(hFile);
        errno = nError;
    }
    return pFile;
}
