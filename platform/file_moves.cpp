#include "platform/file_moves.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/new_file.h"
#include "platform/path_kind.h"
#include "platform/utf8_path.h"

bool MoveFileOver(const char* pszFrom, const char* pszTo) {
    std::error_code error;
    std::filesystem::rename(Utf8Path(pszFrom), Utf8Path(pszTo), error);
    if (error) {
        errno = error.default_error_condition().value();
        return false;
    }
    return true;
}

void RemoveFile(const char* pszPath) {
    std::error_code error;
    std::filesystem::remove(Utf8Path(pszPath), error);
}

// A name is free when nothing at all stands there; another program that takes it between the look
// and the rename loses its file, which in the program's own folders only another of its own
// windows could do.
std::string MoveAside(const std::string& strPath, const std::string& strStem) {
    std::string strAside = strStem;
    for (int nTry = 1; KindOfPath(strAside.c_str()) != PathKind::Missing; ++nTry) {
        if (nTry > MAX_NUMBERED_NAMES) {
            errno = EEXIST;
            return {};
        }
        strAside = strStem + "." + std::to_string(nTry);
    }
    return MoveFileOver(strPath.c_str(), strAside.c_str()) ? strAside : std::string();
}
