/*
 * Turns a platform's look at a path, or a file's mode, into a PathKind.
 */
#include "platform/path_kind.h"

#include <cerrno>

#include "platform/path_look.h"

PathKind KindOfPath(const char* pszPath, int* pnError) {
    PathKind eKind = PathKind::Other;
    const int nError = LookAtPath(pszPath, eKind);
    // Nothing standing there is an answer, not an error, so ENOENT is passed on as 0.
    if (pnError != nullptr) {
        *pnError = nError == ENOENT ? 0 : nError;
    }
    if (nError != 0) {
        return nError == ENOENT ? PathKind::Missing : PathKind::Unreadable;
    }
    return eKind;
}

PathKind KindOfMode(unsigned uMode) {
    // The mask drops the permission bits: 0100644 becomes 0100000, a regular file.
    switch (uMode & MODE_TYPE_BITS) {
        case MODE_REGULAR_FILE:
            return PathKind::RegularFile;
        case MODE_DIRECTORY:
            return PathKind::Directory;
        default:
            return PathKind::Other;
    }
}
