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
