#include "image/file_kind.h"

const char* DescribeUnopenableKind(PathKind eKind) {
    switch (eKind) {
        case PathKind::Directory:
            return "Is a directory";
        case PathKind::Other:
            return "Not a regular file";
        case PathKind::Missing:
        case PathKind::RegularFile:
        case PathKind::Unreadable:
            break;
    }
    return "";
}

// A path that cannot be looked at is no file to keep: creating the new one there tells why.
bool MayReplaceFileAt(const char* pszPath) {
    const PathKind eKind = KindOfPath(pszPath);
    return eKind == PathKind::Missing || eKind == PathKind::RegularFile ||
           eKind == PathKind::Unreadable;
}
