#pragma once

#include <cstdio>

// A new file at pszPath, open for writing and reading back through the C library, untranslated:
// only when nothing stood there, a link included (errno is EEXIST then), so that nothing of
// anyone's is ever replaced or written through. nullptr with errno set when none was created.
std::FILE* CreateNewStream(const char* pszPath);

// A descriptor of SystemFileApi() of its own on pStream's file, which reads what the stream wrote
// once it is flushed, under whatever name the file then has; -1 with errno set when none could be
// had.
int DuplicateStreamFile(std::FILE* pStream);
