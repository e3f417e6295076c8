#pragma once

#include <cstdio>

// The existing file at pszPath (UTF-8), open for reading through the C library, untranslated;
// nullptr with errno set when it could not be opened.
std::FILE* OpenReadStream(const char* pszPath);
