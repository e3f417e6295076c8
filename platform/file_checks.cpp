/*
 * Answers questions about a path before any work starts, by opening it or by asking KindOfPath.
 */
#include "platform/file_checks.h"

#include <cerrno>

#include "platform/file.h"
#include "platform/path_kind.h"

bool CanReadFile(const char* pszPath) {
    CFile file;
    return file.Open(pszPath, CFile::Mode::Read);
}

bool PathExists(const char* pszPath) {
    const PathKind eKind = KindOfPath(pszPath);
    // A path that cannot be looked at counts as not existing here, whereas ReplacementRefusal
    // refuses it.
    return eKind != PathKind::Missing && eKind != PathKind::Unreadable;
}

const char* ReplacementRefusal(const char* pszPath) {
    int nError = 0;
    switch (KindOfPath(pszPath, &nError)) {
        case PathKind::Missing:
        case PathKind::RegularFile:
            return nullptr;
        case PathKind::Directory:
            return FileErrorText(EISDIR);
        case PathKind::Other:
            return FileErrorText(FILE_NOT_REGULAR);
        case PathKind::Unreadable:
            break;
    }
    // Reached only for Unreadable, the one kind for which nError is set.
    return FileErrorText(nError);
}
