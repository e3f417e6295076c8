#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class CScratchDir {
public:
    CScratchDir();
    ~CScratchDir();
    CScratchDir(const CScratchDir&) = delete;
    CScratchDir& operator=(const CScratchDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }
    // The names of the files in the folder, sorted.
    std::vector<std::string> Names() const;

private:
    std::string m_strPath;
};

Bytes ReadBytes(const std::string& strPath);
void WriteBytes(const std::string& strPath, const Bytes& bytes);
bool PathExists(const std::string& strPath);
Bytes BytesOf(const std::string& strText);
