#include "platform/file_checks.h"

#include <sys/stat.h>
#include <cerrno>

#include "platform/file.h"

bool CanReadFile(const char* pszPath) {
    CFile file;
    return file.Open(pszPath, CFile::Mode::Read);
}

bool PathExists(const char* pszPath) {
    struct stat info {};
    return stat(pszPath, &info) == 0;
}

const char* ReplacementRefusal(const char* pszPath) {
    struct stat info {};
    if (stat(pszPath, &info) != 0) {
        return errno == ENOENT ? nullptr : FileErrorText(errno);
    }
    if (S_ISREG(info.st_mode)) {
        return nullptr;
    }
    return FileErrorText(S_ISDIR(info.st_mode) ? EISDIR : FILE_NOT_REGULAR);
}
