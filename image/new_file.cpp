#include "image/new_file.h"

std::FILE* CreateNewFile(const std::string& strPath, std::string* pstrCreated) {
    std::FILE* pFile = nullptr;
    CreateUnderFreeName(strPath, pstrCreated, [&pFile](const std::string& strName) {
        pFile = std::fopen(strName.c_str(), "wbx");
        return pFile != nullptr;
    });
    return pFile;
}
