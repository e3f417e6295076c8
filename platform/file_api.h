#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/path_kind.h"

enum class FileOpenMode : std::uint8_t {
    Read,       // an existing file, from its start
    CreateNew,  // created, for reading back as well; fails with EEXIST where anything of that
                // name stands, a link too
    Append,     // for writing only, created when missing: every write goes to the file's end,
                // after whatever any other writer put there, so that a record is never torn
};

// What the system tells of an open file.
struct CFileStatus {
    PathKind eKind = PathKind::Missing;
    std::int64_t nSize = 0;
};

// The system calls of CFile, behind one seam so that tests can interrupt them, shorten them or
// make them fail. Each returns -1 on failure and leaves the error, an errno value, in errno; a
// read or write that a signal interrupted fails with EINTR and is tried again by the caller.
class IFileApi {
public:
    virtual ~IFileApi() = default;

    // A descriptor of the file; opening never waits for the other end of a named pipe.
    virtual int Open(const char* pszPath, FileOpenMode eMode) = 0;
    virtual std::int64_t Read(int hFile, void* pBuffer, std::size_t uCount) = 0;
    // Reads at nOffset from the start, whatever the descriptor's position, which its duplicates
    // share: so that many readers of one file each read from where they stand.
    virtual std::int64_t ReadAt(int hFile, void* pBuffer, std::size_t uCount,
                                std::int64_t nOffset) = 0;
    virtual std::int64_t Write(int hFile, const void* pData, std::size_t uCount) = 0;
    // Moves to nOffset from the start; the new offset.
    virtual std::int64_t Seek(int hFile, std::int64_t nOffset) = 0;
    virtual int Stat(int hFile, CFileStatus& status) = 0;
    // A new descriptor of the file that hFile is open on, not inherited by a started program.
    virtual int Duplicate(int hFile) = 0;
    virtual int Close(int hFile) = 0;
};

// The real calls of this platform.
IFileApi& SystemFileApi();
