#pragma once

// The checks that the front ends make before a transfer starts, so that an operator's typing error
// is told at once instead of by the engine.

// true when pszPath names a regular file that can be opened for reading: not a folder, and not a
// device or a pipe, which could hold a transfer (or the caller) waiting.
bool CanReadFile(const char* pszPath);

// true when anything of that name exists, a folder or a file.
bool PathExists(const char* pszPath);

// The one rule of what a file that the programs write may replace (a download, an image, a
// compressed stream, an extraction): nullptr when nothing of that name exists, or a regular file
// does. Otherwise why not ("Is a directory", "Not a regular file", or why the path cannot be
// looked at), so that a folder, a pipe or a device is never replaced, nor what cannot be told
// from one.
const char* ReplacementRefusal(const char* pszPath);
