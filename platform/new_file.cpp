/*
 * Tries each name by creating it, so no other program can take it between a look and the open.
 */
#include "platform/new_file.h"

#include <cerrno>

bool CreateNewFile(CFile& file, const std::string& strPath, std::string* pstrCreated) {
    *pstrCreated = strPath;
    for (int nTry = 1;; ++nTry) {
        if (file.Open(pstrCreated->c_str(), CFile::Mode::CreateNew)) {
            return true;
        }
        // Try 100 is the one for strPath.99, the last name.
        if (file.Error() != EEXIST || nTry > MAX_NUMBERED_NAMES) {
            return false;
        }
        *pstrCreated = strPath + "." + std::to_string(nTry);
    }
}
