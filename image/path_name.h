#pragma once

#include <string>
#include <string_view>

#include "platform/path_syntax.h"

// How a local path names its file, on the system's own spelling of paths (platform/path_syntax.h).
// The packaging derives its file names from it, the engine the name of a file it sends or receives
// and the path it writes a download to, the dialogs the folder of a path and the extension of a
// file.

// The part of pszPath after the end of its folder part; all of it when it has none.
inline const char* LastPathComponent(const char* pszPath) {
    const char* pszLast = pszPath;
    for (const char* psz = pszPath; *psz != '\0'; ++psz) {
        if (EndsFolderPart(*psz)) {
            pszLast = psz + 1;
        }
    }
    return pszLast;
}

// The path of the file strName in the folder strFolder.
inline std::string JoinPath(std::string_view strFolder, std::string_view strName) {
    std::string strPath(strFolder);
    if (NeedsSeparatorAfter(strFolder)) {
        strPath += PathSeparator();
    }
    strPath += strName;
    return strPath;
}
