#pragma once

#include "image/upgrade_file_type.h"

// Writes the upgrade image of the operator's file next to it and returns the image's path, which
// stays valid until the next call; nullptr when the image could not be made. The operator's file
// is never changed. Not reentrant: one preparation at a time.
const char* PrepareUpgradeFile(const char* pszPath, UpgradeFileType eType);
