#pragma once

#include "platform/path_kind.h"

// Between KindOfPath, which is the same on every system, and each platform's look at a path.

// 0, with the kind of what stands at pszPath (links followed) in eKind: RegularFile, Directory or
// Other. Otherwise the errno value of the failed look, ENOENT where nothing stands.
int LookAtPath(const char* pszPath, PathKind& eKind);

// The type bits of a file's mode (st_mode) as Unix numbered them, which POSIX systems and
// Microsoft's C runtime keep alike. A platform that passes its system's modes to KindOfMode checks
// that its system's values are these.
inline constexpr unsigned MODE_TYPE_BITS = 0170000;
inline constexpr unsigned MODE_REGULAR_FILE = 0100000;
inline constexpr unsigned MODE_DIRECTORY = 0040000;

// What a file's mode tells of it: RegularFile, Directory or Other.
PathKind KindOfMode(unsigned uMode);
