#include "platform/path_kind.h"

#include <sys/stat.h>

#include <cerrno>

PathKind KindOfPath(const char* pszPath, int* pnError) {
    struct stat info {};
    const int nError = stat(pszPath, &info) != 0 ? errno : 0;
    if (pnError != nullptr) {
        *pnError = nError == ENOENT ? 0 : nError;
    }
    if (nError != 0) {
        return nError == ENOENT ? PathKind::Missing : PathKind::Unreadable;
    }
    if (S_ISREG(info.st_mode)) {
        return PathKind::RegularFile;
    }
    return S_ISDIR(info.st_mode) ? PathKind::Directory : PathKind::Other;
}

bool IsSameFile(const char* pszFirst, const char* pszSecond) {
    struct stat first {};
    struct stat second {};
    return stat(pszFirst, &first) == 0 && stat(pszSecond, &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
