#pragma once

#include "image/upgrade_file_type.h"

// The words that name a kind of upgrade on a command line: "firmware", "voice-coders",
// "h323-stack".
const char* UpgradeFileTypeName(UpgradeFileType eType);

// false when the word names no kind.
bool ParseUpgradeFileTypeName(const char* pszName, UpgradeFileType* peType);
