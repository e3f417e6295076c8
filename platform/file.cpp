/*
 * Puts a read-ahead buffer and saved errors over the descriptor calls of IFileApi. Read copies out
 * of the buffer and has FillReadBuffer refill it once it is used up. Seek moves inside the buffer
 * where it can and otherwise empties it. Two offsets tie this together: m_nReadBufOffset is where
 * the buffer's first byte lies in the file, m_nFileOffset where the next chunk or write goes. Both
 * Open calls begin with Close, which puts all of this back to the start.
 */
#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Large enough that reading costs little next to sending, small enough to allocate per file.
constexpr std::size_t READ_AHEAD = 64 * 1024;

}  // namespace

const char* FileErrorText(int nError) {
    return nError == FILE_NOT_REGULAR ? "Not a regular file" : std::strerror(nError);
}

CFile::~CFile() {
    // An error that the system delayed until the close is lost here; a writer that needs it calls
    // Close itself.
    Close();
}

bool CFile::Open(const char* pszPath, Mode eMode) {
    Close();
    const int hFile = m_files.Open(pszPath, eMode);
    if (hFile < 0) {
        m_nError = errno;
        return false;
    }
    // Checked before m_hFile is set, so a refused file leaves the object closed. The reason is
    // already in m_nError when the descriptor is closed, whatever that does to errno.
    if (!IsRegularFile(hFile)) {
        m_files.Close(hFile);
        return false;
    }
    m_hFile = hFile;
    return true;
}

bool CFile::Open(const CHeldFile& held) {
    Close();
    const int hFile = m_files.Duplicate(held.Descriptor());
    if (hFile < 0) {
        m_nError = errno;
        return false;
    }
    m_hFile = hFile;
    // Must follow Close, which clears it.
    m_bByPosition = true;
    return true;
}

bool CFile::IsRegularFile(int hFile) {
    CFileStatus status;
    if (m_files.Stat(hFile, status) != 0) {
        m_nError = errno;
        return false;
    }
    if (status.eKind != PathKind::RegularFile) {
        m_nError = status.eKind == PathKind::Directory ? EISDIR : FILE_NOT_REGULAR;
        return false;
    }
    return true;
}

long CFile::Read(void* pBuffer, std::size_t uCount) {
    auto* pBytes = static_cast<char*>(pBuffer);
    std::size_t uDone = 0;
    while (uDone < uCount) {
        if (m_uReadPos == m_uReadEnd && !FillReadBuffer()) {
            return -1;
        }
        // A fill that succeeded and brought nothing is the end of the file, so the count comes out
        // short, or 0.
        if (m_uReadPos == m_uReadEnd) {
            break;
        }
        // With 30 bytes left in the buffer and 100 wanted, this takes 30, and after a refill the
        // other 70.
        const std::size_t uTake = std::min(uCount - uDone, m_uReadEnd - m_uReadPos);
        std::memcpy(pBytes + uDone, m_pReadBuf.get() + m_uReadPos, uTake);
        m_uReadPos += uTake;
        uDone += uTake;
    }
    return static_cast<long>(uDone);
}

// false on a read error; at the end of the file the buffer stays empty.
bool CFile::FillReadBuffer() {
    if (!m_pReadBuf) {
        // Left uninitialised: only the bytes below m_uReadEnd are ever copied out. The buffer
        // outlives Close and serves the next file.
        m_pReadBuf = std::make_unique_for_overwrite<char[]>(READ_AHEAD);
    }
    // Emptied before the read, so that a failed one leaves no old bytes to be taken for new ones.
    m_uReadPos = 0;
    m_uReadEnd = 0;
    m_nReadBufOffset = m_nFileOffset;
    for (;;) {
        const std::int64_t nRead = ReadChunk();
        if (nRead >= 0) {
            m_uReadEnd = static_cast<std::size_t>(nRead);
            m_nFileOffset += nRead;
            return true;
        }
        if (errno != EINTR) {
            m_nError = errno;
            return false;
        }
    }
}

std::int64_t CFile::ReadChunk() {
    if (m_bByPosition) {
        return m_files.ReadAt(m_hFile, m_pReadBuf.get(), READ_AHEAD, m_nFileOffset);
    }
    return m_files.Read(m_hFile, m_pReadBuf.get(), READ_AHEAD);
}

// A file read by position has no position of the system's to move.
bool CFile::Seek(std::int64_t nOffset) {
    // With 65536 bytes buffered from offset 65536, offset 70000 gives m_uReadPos 4464. The end,
    // 131072, counts as inside: the next Read finds the buffer used up and goes on from
    // m_nFileOffset, which is the same place.
    if (nOffset >= m_nReadBufOffset &&
        nOffset <= m_nReadBufOffset + static_cast<std::int64_t>(m_uReadEnd)) {
        m_uReadPos = static_cast<std::size_t>(nOffset - m_nReadBufOffset);
        return true;
    }
    if (!m_bByPosition && m_files.Seek(m_hFile, nOffset) < 0) {
        m_nError = errno;
        return false;
    }
    m_nFileOffset = nOffset;
    m_nReadBufOffset = nOffset;
    m_uReadPos = 0;
    m_uReadEnd = 0;
    return true;
}

bool CFile::Write(const void* pData, std::size_t uCount) {
    const auto* pBytes = static_cast<const char*>(pData);
    std::size_t uDone = 0;
    while (uDone < uCount) {
        // The system may take fewer bytes than offered: if 600 of 1000 are taken, the next turn
        // offers the 400 from byte 600 on.
        const std::int64_t nWritten = m_files.Write(m_hFile, pBytes + uDone, uCount - uDone);
        if (nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            m_nError = errno;
            return false;
        }
        uDone += static_cast<std::size_t>(nWritten);
        m_nFileOffset += nWritten;
    }
    // Nothing read ahead stands for the file's bytes any more; a Seek to where the writes left
    // off needs no system call.
    m_nReadBufOffset = m_nFileOffset;
    m_uReadPos = 0;
    m_uReadEnd = 0;
    return true;
}

CHeldFile CFile::Hold(std::string strName) {
    const int hCopy = m_files.Duplicate(m_hFile);
    if (hCopy < 0) {
        m_nError = errno;
    }
    // The copy belongs to the held file, and this object keeps its own descriptor. After a failure
    // hCopy is negative, so the result carries the name but holds nothing.
    return CHeldFile(hCopy, std::move(strName));
}

std::int64_t CFile::Size() {
    CFileStatus status;
    if (m_files.Stat(m_hFile, status) != 0) {
        m_nError = errno;
        return -1;
    }
    return status.nSize;
}

bool CFile::Close() {
    bool bClosed = true;
    if (m_hFile >= 0) {
        // An interrupted close is neither a failure nor tried again: the descriptor may already be
        // gone, and its number in use for another file.
        if (m_files.Close(m_hFile) != 0 && errno != EINTR) {
            m_nError = errno;
            bClosed = false;
        }
        m_hFile = -1;
    }
    m_bByPosition = false;
    m_uReadPos = 0;
    m_uReadEnd = 0;
    m_nReadBufOffset = 0;
    m_nFileOffset = 0;
    return bClosed;
}
