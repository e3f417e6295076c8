#include "image/new_file.h"

#include <cerrno>

namespace {

constexpr int MAX_NUMBERED_NAMES = 99;

}  // namespace

std::FILE* CreateNewFile(const std::string& strPath, std::string* pstrCreated) {
    *pstrCreated = strPath;
    for (int nTry = 1;; ++nTry) {
        // "x": fails with EEXIST where anything of that name stands, a link included.
        std::FILE* pFile = std::fopen(pstrCreated->c_str(), "wbx");
        if (pFile != nullptr || errno != EEXIST || nTry > MAX_NUMBERED_NAMES) {
            return pFile;
        }
        *pstrCreated = strPath + "." + std::to_string(nTry);
    }
}
