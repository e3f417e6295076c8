#include "image/replacing_file.h"

#include <cerrno>
#include <string>
#include <utility>

#include "image/new_file.h"
#include "platform/file_moves.h"
#include "platform/new_stream.h"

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

bool CReplacingFile::Commit(CHeldFile* pHeld) {
    CHeldFile held;
    if ((pHeld != nullptr && !Hold(&held)) || m_strNewPath.empty() || !Close() ||
        !MoveFileOver(m_strNewPath.c_str(), m_strFinalPath.c_str())) {
        Discard();
        return false;
    }
    m_strNewPath.clear();
    if (pHeld != nullptr) {
        *pHeld = std::move(held);
    }
    return true;
}

// Only the stream that wrote the new file can give a descriptor of it that is sure to be its own.
bool CReplacingFile::Hold(CHeldFile* pHeld) const {
    if (m_pFile == nullptr) {
        errno = EBADF;
        return false;
    }
    *pHeld = CHeldFile(DuplicateStreamFile(m_pFile), m_strFinalPath);
    return pHeld->IsHeld();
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
