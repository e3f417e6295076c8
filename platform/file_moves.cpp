#include "platform/file_moves.h"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

// A path from the programs' UTF-8 text; the library turns it into what the system takes.
std::filesystem::path Utf8Path(const char* pszPath) {
    const std::string_view strPath(pszPath);
    return std::u8string(strPath.begin(), strPath.end());
}

}  // namespace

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
