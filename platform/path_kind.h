#pragma once

#include <cstdint>

// What stands at a path, links followed.
enum class PathKind : std::uint8_t {
    Missing,
    RegularFile,
    Directory,
    Other,       // a pipe, a device, a socket
    Unreadable,  // the system cannot tell (a folder on the way is closed to the caller, say)
};

// What stands at pszPath. For Unreadable, *pnError (when given) receives the reason, an errno
// value; otherwise 0.
PathKind KindOfPath(const char* pszPath, int* pnError = nullptr);

// true when both paths name one and the same file, also through links; false when either cannot
// be looked at.
bool IsSameFile(const char* pszFirst, const char* pszSecond);
