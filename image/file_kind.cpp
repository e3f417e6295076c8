#include "image/file_kind.h"

#include <cerrno>

#include "platform/file.h"

// In the file calls' own words, which a refusal to replace uses too.
const char* DescribeUnopenableKind(PathKind eKind) {
    switch (eKind) {
        case PathKind::Directory:
            return FileErrorText(EISDIR);
        case PathKind::Other:
            return FileErrorText(FILE_NOT_REGULAR);
        case PathKind::Missing:
        case PathKind::RegularFile:
        case PathKind::Unreadable:
            break;
    }
    return "";
}
