#include "image/replacing_file.h"

#include <cerrno>
#include <string>

#include "image/new_file.h"
#include "platform/file_moves.h"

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
    if (m_strNewPath.empty() || !Close() ||
        !MoveFileOver(m_strNewPath.c_str(), m_strFinalPath.c_str())) {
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
        RemoveFile(m_strNewPath.c_str());
        m_strNewPath.clear();
    }
    errno = nSavedErrno;
}
