#pragma once

#include <cstdio>

// A new file at pszPath, open for writing through the C library, untranslated: only when nothing
// stood there, a link included (errno is EEXIST then), so that nothing of anyone's is ever
// replaced or written through. nullptr with errno set when none was created.
std::FILE* CreateNewStream(const char* pszPath);
