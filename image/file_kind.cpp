#include "image/file_kind.h"

#include <filesystem>
#include <system_error>

FileKind KindOfFileAt(const char* pszPath) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(pszPath, error);
    if (error || !std::filesystem::exists(status)) {
        return FileKind::Missing;
    }
    if (std::filesystem::is_regular_file(status)) {
        return FileKind::Regular;
    }
    return std::filesystem::is_directory(status) ? FileKind::Folder : FileKind::Other;
}

const char* DescribeUnopenableKind(FileKind eKind) {
    switch (eKind) {
        case FileKind::Folder:
            return "Is a directory";
        case FileKind::Other:
            return "Not a regular file";
        case FileKind::Missing:
        case FileKind::Regular:
            break;
    }
    return "";
}

bool MayReplaceFileAt(const char* pszPath) {
    const FileKind eKind = KindOfFileAt(pszPath);
    return eKind == FileKind::Missing || eKind == FileKind::Regular;
}
