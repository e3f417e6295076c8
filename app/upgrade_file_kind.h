#pragma once

#include "image/upgrade_file_type.h"

// The kind of upgrade whose extension the file's name ends with, in any case of letters, for the
// client dialog, which has no control to choose one; firmware when no kind's extension matches.
UpgradeFileType UpgradeFileTypeOfPath(const char* pszPath);
