#pragma once

#include <string>
#include <utility>

// A file kept open from the moment it was made, so that whoever reads it gets the very bytes that
// were written, whatever comes to stand at its name afterwards: another image put there by
// rename, or nothing at all. Each reader takes a descriptor of its own of it (CFile::Open) and
// reads by position, so that many read it at once. Its path is the name that reports give it,
// never one it is opened by again.
class CHeldFile {
public:
    CHeldFile() = default;
    // Takes over hFile, a descriptor of SystemFileApi() open for reading; -1 holds nothing.
    CHeldFile(int hFile, std::string strPath) : m_hFile(hFile), m_strPath(std::move(strPath)) {}
    ~CHeldFile();
    CHeldFile(CHeldFile&& other) noexcept;
    CHeldFile& operator=(CHeldFile&& other) noexcept;
    CHeldFile(const CHeldFile&) = delete;
    CHeldFile& operator=(const CHeldFile&) = delete;

    bool IsHeld() const { return m_hFile >= 0; }
    int Descriptor() const { return m_hFile; }
    const std::string& Path() const { return m_strPath; }

private:
    void Release();

    int m_hFile = -1;
    std::string m_strPath;
};
