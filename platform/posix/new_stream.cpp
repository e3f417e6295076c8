/*
 * Wraps newly created files in C streams and duplicates the descriptor beneath a stream.
 */
#include "platform/new_stream.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_api.h"

std::FILE* CreateNewStream(const char* pszPath) {
    const int hFile = SystemFileApi().Open(pszPath, FileOpenMode::CreateNew);
    if (hFile < 0) {
        return nullptr;
    }
    std::FILE* pFile = ::fdopen(hFile, "w+b");
    if (pFile == nullptr) {
        // No stream took the descriptor, so it is closed here, and fdopen's errno is kept across
        // that close.
        const int nError = errno;
        ::close(hFile);
        errno = nError;
    }
    return pFile;
}

int DuplicateStreamFile(std::FILE* pStream) {
    return SystemFileApi().Duplicate(::fileno(pStream));
}
