#pragma once

#include <cstdio>

#include "platform/replacing_file.h"

// Opens the source for reading, untranslated, with a large buffer, and creates the new file that
// is to take the path of pReplacing. The destination is created only once the source is open, so
// a missing source creates nothing. Only a regular file is read, and only what ReplacementRefusal
// lets be replaced is: a folder, a pipe or a device is refused before anything is opened. false
// when either cannot be opened, with nothing left open.
bool OpenFilePair(const char* pszSource, CReplacingFile* pReplacing, std::FILE** ppSource);
