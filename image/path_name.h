#pragma once

// How a local path names its file: the one place that knows the separator. The packaging derives
// its file names from it, the engine the name of a file it sends or receives, the dialogs the
// folder of a path and the extension of a file.

// The separator between the folders and the file name of a local path.
inline constexpr char PATH_SEPARATOR = '/';

// The part of pszPath after its last separator; all of it when it has none.
inline const char* LastPathComponent(const char* pszPath) {
    const char* pszLast = pszPath;
    for (const char* psz = pszPath; *psz != '\0'; ++psz) {
        if (*psz == PATH_SEPARATOR) {
            pszLast = psz + 1;
        }
    }
    return pszLast;
}
