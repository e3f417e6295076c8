/*
 * Owns one descriptor; a move leaves -1 behind, so that only the new owner closes it.
 */
#include "platform/held_file.h"

#include <utility>

#include "platform/file_api.h"

CHeldFile::~CHeldFile() {
    Release();
}

CHeldFile::CHeldFile(CHeldFile&& other) noexcept
    : m_hFile(std::exchange(other.m_hFile, -1)), m_strPath(std::move(other.m_strPath)) {}

CHeldFile& CHeldFile::operator=(CHeldFile&& other) noexcept {
    // Without this check a self-move would close the descriptor it should keep.
    if (this != &other) {
        Release();
        m_hFile = std::exchange(other.m_hFile, -1);
        m_strPath = std::move(other.m_strPath);
    }
    return *this;
}

void CHeldFile::Release() {
    if (m_hFile >= 0) {
        SystemFileApi().Close(m_hFile);
        m_hFile = -1;
    }
}
