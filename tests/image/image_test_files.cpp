#include "tests/image/image_test_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

CScratchDir::CScratchDir() {
    std::string strTemplate = (std::filesystem::temp_directory_path() / "voip-image-XXXXXX");
    const char* pszPath = mkdtemp(strTemplate.data());
    m_strPath = pszPath != nullptr ? pszPath : "";
}

CScratchDir::~CScratchDir() {
    std::error_code error;
    // Files made read-only by a test must not stop the clean-up.
    std::filesystem::permissions(m_strPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(m_strPath, error);
}

std::vector<std::string> CScratchDir::Names() const {
    std::vector<std::string> vecNames;
    for (const auto& entry : std::filesystem::directory_iterator(m_strPath)) {
        vecNames.push_back(entry.path().filename().string());
    }
    std::sort(vecNames.begin(), vecNames.end());
    return vecNames;
}

Bytes ReadBytes(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& strPath, const Bytes& bytes) {
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

bool PathExists(const std::string& strPath) {
    std::error_code error;
    return std::filesystem::symlink_status(strPath, error).type() !=
           std::filesystem::file_type::not_found;
}

Bytes BytesOf(const std::string& strText) {
    return Bytes(strText.begin(), strText.end());
}
