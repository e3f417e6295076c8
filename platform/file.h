#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A local file that reports failures as results instead of throwing. Closed by its destructor.
class CFile {
public:
    enum class Mode : std::uint8_t {
        Read,         // an existing file, from its start
        CreateWrite,  // created, or emptied when it exists
    };

    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // false on failure, with Error() telling why.
    bool Open(const char* pszPath, Mode eMode);

    // The bytes read, 0 at the end of the file, -1 on failure. Reads ahead in large chunks, so
    // that reading a file in small blocks costs a system call per chunk, not per block.
    long Read(void* pBuffer, std::size_t uCount);

    // true when every byte was written.
    bool Write(const void* pData, std::size_t uCount);

    // The size of the open file in bytes, -1 on failure.
    std::int64_t Size();

    void Close();
    bool IsOpen() const { return m_hFile >= 0; }

    // The errno of the last failure.
    int Error() const { return m_nError; }

private:
    bool FillReadBuffer();

    int m_hFile = -1;
    int m_nError = 0;
    std::unique_ptr<char[]> m_pReadBuf;
    std::size_t m_uReadPos = 0;
    std::size_t m_uReadEnd = 0;
};
