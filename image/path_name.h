#pragma once

// How a local path names its file: the one place that knows the separator. The packaging derives
// its file names from it, the engine the name of a file it sends or receives, the dialogs the
// folder of a path and the extension of a file.

// The separator that the programs put between a folder and a file name of a local path: the
// system's own, so that a path they make reads as the operator's paths do.
#ifdef _WIN32
inline constexpr char PATH_SEPARATOR = '\\';
#else
inline constexpr char PATH_SEPARATOR = '/';
#endif

// Whether cChar ends a folder's name in a path: on Windows the slash does as well as the
// backslash, and a name taken from a path given there must not keep the folders before it.
inline constexpr bool IsPathSeparator(char cChar) {
    return cChar == PATH_SEPARATOR || cChar == '/';
}

// The part of pszPath after its last separator; all of it when it has none.
inline const char* LastPathComponent(const char* pszPath) {
    const char* pszLast = pszPath;
    for (const char* psz = pszPath; *psz != '\0'; ++psz) {
        if (IsPathSeparator(*psz)) {
            pszLast = psz + 1;
        }
    }
    return pszLast;
}
