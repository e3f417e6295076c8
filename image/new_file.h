#pragma once

#include <cerrno>
#include <cstdio>
#include <string>

// Appended to a final path for the new file that is written before it takes that path.
inline constexpr const char* TEMPORARY_SUFFIX = ".tmp";

inline constexpr int MAX_NUMBERED_NAMES = 99;

// Creates a file that did not exist, so that nothing of anyone's is ever replaced or written
// through: strPath itself when nothing stands there, else the first free name of strPath.1 to
// strPath.99. fnCreate(name) creates exclusively and returns whether it did, leaving errno at
// EEXIST when the name is taken, a link included. true when one was created, *pstrCreated naming
// it.
template <typename FnCreate>
bool CreateUnderFreeName(const std::string& strPath, std::string* pstrCreated, FnCreate fnCreate) {
    *pstrCreated = strPath;
    for (int nTry = 1;; ++nTry) {
        if (fnCreate(*pstrCreated)) {
            return true;
        }
        if (errno != EEXIST || nTry > MAX_NUMBERED_NAMES) {
            return false;
        }
        *pstrCreated = strPath + "." + std::to_string(nTry);
    }
}

// CreateUnderFreeName through the C library: open for writing, untranslated (CreateNewStream).
// nullptr when none could be created.
std::FILE* CreateNewFile(const std::string& strPath, std::string* pstrCreated);
