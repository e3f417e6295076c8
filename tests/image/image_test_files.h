#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }
    // The names of the files in the folder, sorted.
    std::vector<std::string> Names() const;

private:
    std::string m_strPath;
};

Bytes ReadFileBytes(const std::string& strPath);
void WriteFileBytes(const std::string& strPath, const Bytes& bytes);
bool FileExists(const std::string& strPath);
Bytes BytesOf(const std::string& strText);
