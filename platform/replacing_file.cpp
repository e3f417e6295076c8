#include "platform/replacing_file.h"

#include <cerrno>
#include <utility>

#include "platform/file_moves.h"
#include "platform/new_file.h"

CReplacingFile::CReplacingFile(std::string strFinalPath, IFileApi& files)
    : m_strFinalPath(std::move(strFinalPath)), m_file(files) {}

CReplacingFile::~CReplacingFile() {
    Discard();
}

bool CReplacingFile::Create() {
    return Create(m_strFinalPath);
}

bool CReplacingFile::Create(const std::string& strStem) {
    Discard();
    m_bCloseFailed = false;
    if (!CreateNewFile(m_file, strStem + TEMPORARY_SUFFIX, &m_strNewPath)) {
        m_strNewPath.clear();
        return false;
    }
    return true;
}

// A write error that the close told of stays: the new file never takes a name after it.
bool CReplacingFile::Close() {
    if (m_bCloseFailed || !m_file.Close()) {
        m_bCloseFailed = true;
        errno = m_file.Error();
        return false;
    }
    return true;
}

bool CReplacingFile::Commit(CHeldFile* pHeld) {
    CHeldFile held;
    if ((pHeld != nullptr && !Hold(&held)) || m_strNewPath.empty() || !Close() ||
        !MoveFileOver(m_strNewPath.c_str(), m_strFinalPath.c_str())) {
        return false;
    }
    m_strNewPath.clear();
    if (pHeld != nullptr) {
        *pHeld = std::move(held);
    }
    return true;
}

void CReplacingFile::KeepAs(const std::string& strPath) {
    if (m_strNewPath.empty()) {
        return;
    }
    m_file.Close();
    MoveFileOver(m_strNewPath.c_str(), strPath.c_str());
    m_strNewPath.clear();
}

// Only the open new file can give a descriptor that is sure to be its own.
bool CReplacingFile::Hold(CHeldFile* pHeld) {
    if (!m_file.IsOpen()) {
        errno = EBADF;
        return false;
    }
    *pHeld = m_file.Hold(m_strFinalPath);
    if (!pHeld->IsHeld()) {
        errno = m_file.Error();
        return false;
    }
    return true;
}

// Keeps the errno of the failure that led here.
void CReplacingFile::Discard() {
    const int nSavedErrno = errno;
    m_file.Close();
    if (!m_strNewPath.empty()) {
        RemoveFile(m_strNewPath.c_str());
        m_strNewPath.clear();
    }
    errno = nSavedErrno;
}
