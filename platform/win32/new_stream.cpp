#include "platform/new_stream.h"

#include <io.h>

#include <cerrno>

#include "platform/file_api.h"

// Created by the file calls, which share the file for a rename and make only a new one: the
// runtime's own open shares it for neither its rename while it is held, nor another program's
// replacing of its name.
std::FILE* CreateNewStream(const char* pszPath) {
    const int hFile = SystemFileApi().Open(pszPath, FileOpenMode::CreateNew);
    if (hFile < 0) {
        return nullptr;
    }
    std::FILE* pFile = ::_fdopen(hFile, "w+b");
    if (pFile == nullptr) {
        const int nError = errno;
        ::_close(hFile);
        errno = nError;
    }
    return pFile;
}

int DuplicateStreamFile(std::FILE* pStream) {
    return SystemFileApi().Duplicate(::_fileno(pStream));
}
