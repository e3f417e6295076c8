#pragma once

#include <cstdio>

// Opens the source for reading and the destination for writing, both untranslated, the
// destination created or emptied, each with a large buffer. The destination is opened only once
// the source is, so a missing source creates nothing. Only a regular file is read, and only
// nothing or a regular file is replaced: a folder, a pipe or a device is refused before anything
// is opened. false when either cannot be opened, with nothing left open.
bool OpenFilePair(const char* pszSource, const char* pszDest, std::FILE** ppSource,
                  std::FILE** ppDest);
