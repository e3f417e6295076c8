#pragma once

#include <string>
#include <string_view>

// How a local path names its file: the one place that knows the separator and, on Windows, the
// drives. The packaging derives its file names from it, the engine the name of a file it sends or
// receives and the path it writes a download to, the dialogs the folder of a path and the
// extension of a file.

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

// Whether cChar ends the folder part of a path. On Windows a colon does too: after a drive
// ("Y:up.bin" is up.bin in the current folder of Y:) and anywhere else, since NTFS reads a name
// "C:cfg.ini" as a stream of a file "C", so a name taken from a remote name must keep no colon.
// Elsewhere a colon is a character like any other.
inline constexpr bool EndsFolderPart(char cChar) {
#ifdef _WIN32
    return IsPathSeparator(cChar) || cChar == ':';
#else
    return IsPathSeparator(cChar);
#endif
}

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

// The path of the file strName in the folder strFolder. On Windows a folder that already ends its
// folder part takes the name as it is: a bare drive "Y:" is that drive's current folder, which
// "Y:\" would turn into its root, and "\" followed by "\name" would be a path on the network.
// Elsewhere the separator always goes between: a doubled slash names the same file there.
inline std::string JoinPath(std::string_view strFolder, std::string_view strName) {
    std::string strPath(strFolder);
#ifdef _WIN32
    if (strFolder.empty() || !EndsFolderPart(strFolder.back())) {
        strPath += PATH_SEPARATOR;
    }
#else
    strPath += PATH_SEPARATOR;
#endif
    strPath += strName;
    return strPath;
}
