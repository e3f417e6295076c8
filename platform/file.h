#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_api.h"
#include "platform/held_file.h"

// The error of a file that exists but is not a regular file (a pipe, a device, a socket). Beyond
// every errno value.
inline constexpr int FILE_NOT_REGULAR = -1;

// strerror(nError), and "Not a regular file" for FILE_NOT_REGULAR.
const char* FileErrorText(int nError);

// A local file that reports failures as results instead of throwing. Closed by its destructor.
// Only regular files are opened: a folder, a pipe or a device is refused, and opening never waits
// for a pipe's other end.
class CFile {
public:
    using Mode = FileOpenMode;

    explicit CFile(IFileApi& files = SystemFileApi()) : m_files(files) {}
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // false on failure, with Error() telling why.
    bool Open(const char* pszPath, Mode eMode);
    // Reads held from its start, through a descriptor of its own that reads by position: the
    // duplicate shares its position with every other descriptor of the file, which other readers
    // move as they please.
    bool Open(const CHeldFile& held);

    // The bytes read, 0 at the end of the file, -1 on failure. Reads ahead in large chunks, so
    // that reading a file in small blocks costs a system call per chunk, not per block.
    long Read(void* pBuffer, std::size_t uCount);

    // Moves the next Read, or the next Write, to nOffset from the start; false on failure. A
    // position still inside the bytes read ahead costs no system call, so that a sender that goes
    // back a few blocks reads them again cheaply.
    bool Seek(std::int64_t nOffset);

    // true when every byte was written. A file is either read or written: a write goes where the
    // last write or Seek left off.
    bool Write(const void* pData, std::size_t uCount);

    // The size of the open file in bytes, -1 on failure.
    std::int64_t Size();

    // The open file held under strName, by a descriptor of its own that reads it whatever comes
    // to stand at any of its names; not held, with Error() telling why, when none could be had.
    CHeldFile Hold(std::string strName);

    // false when the system reports an error that it delayed until the close.
    bool Close();
    bool IsOpen() const { return m_hFile >= 0; }

    // The errno of the last failure, or FILE_NOT_REGULAR.
    int Error() const { return m_nError; }
    const char* ErrorText() const { return FileErrorText(m_nError); }

private:
    bool FillReadBuffer();
    std::int64_t ReadChunk();
    bool IsRegularFile(int hFile);

    IFileApi& m_files;
    int m_hFile = -1;
    bool m_bByPosition = false;  // opened on a held file
    int m_nError = 0;
    std::unique_ptr<char[]> m_pReadBuf;
    std::size_t m_uReadPos = 0;
    std::size_t m_uReadEnd = 0;
    // The file offset of the first byte read ahead, and the system's own position.
    std::int64_t m_nReadBufOffset = 0;
    std::int64_t m_nFileOffset = 0;
};
