#pragma once

// How a local path names its file: the one place that knows the separator. The packaging derives
// its file names from it, the engine the name of a file it sends or receives, the dialogs the
// folder of a path and the extension of a file.

// The separator between the folders and the file name of a local path, as this program writes it.
inline constexpr char PATH_SEPARATOR = '/';

// Whether c separates folders in a path read from outside: Windows takes its own backslash, which
// its open-file dialog returns, as well as the slash; elsewhere a backslash is a letter of a name.
inline bool IsPathSeparator(char c) {
#ifdef _WIN32
    return c == PATH_SEPARATOR || c == '\\';
#else
    return c == PATH_SEPARATOR;
#endif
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
