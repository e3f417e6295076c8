#include "image/replacing_file.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "image/new_file.h"

namespace {

std::filesystem::path Utf8Path(const std::string& strPath) {
    return std::u8string(strPath.begin(), strPath.end());
}

// Puts the new file in the place of whatever stands at the final name. The C library's rename
// refuses on Windows when the final name exists; the library's own replaces on every system.
bool MoveOver(const std::string& strFrom, const std::string& strTo) {
    std::error_code error;
    std::filesystem::rename(Utf8Path(strFrom), Utf8Path(strTo), error);
    if (error) {
        errno = error.value();
        return false;
    }
    return true;
}

}  // namespace

CReplacingFile::CReplacingFile(const char* pszFinalPath) : m_strFinalPath(pszFinalPath) {}

CReplacingFile::~CReplacingFile() {
    Discard();
}

std::FILE* CReplacingFile::Create() {
    m_pFile = CreateNewFile(m_strFinalPath + TEMPORARY_SUFFIX, &m_strNewPath);
    if (m_pFile == nullptr) {
        m_strNewPath.clear();
    }
    return m_pFile;
}

bool CReplacingFile::Close() {
    if (m_pFile != nullptr) {
        m_bCloseFailed = std::fclose(m_pFile) != 0;
        m_pFile = nullptr;
    }
    return !m_bCloseFailed;
}

bool CReplacingFile::Commit() {
    if (m_strNewPath.empty() || !Close() || !MoveOver(m_strNewPath, m_strFinalPath)) {
        Discard();
        return false;
    }
    m_strNewPath.clear();
    return true;
}

// Keeps the errno of the failure that led here.
void CReplacingFile::Discard() {
    const int nSavedErrno = errno;
    Close();
    if (!m_strNewPath.empty()) {
        std::remove(m_strNewPath.c_str());
        m_strNewPath.clear();
    }
    errno = nSavedErrno;
}
