#pragma once

// The checks that the front ends make before a transfer starts, so that an operator's typing error
// is told at once instead of by the engine.

// true when pszPath names a file that can be opened for reading; false for a folder as well.
bool CanReadFile(const char* pszPath);

// true when anything of that name exists, a folder or a file.
bool PathExists(const char* pszPath);
