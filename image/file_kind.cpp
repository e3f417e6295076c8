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
