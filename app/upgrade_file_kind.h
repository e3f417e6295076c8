#pragma once

#include "image/upgrade_file_type.h"

// The kind of upgrade that a file's extension names, for the client dialog, which has no control
// to choose one: ".hst" voice coders, ".pdl" the H.323 stack, in any case of letters; anything
// else, ".bin" included, is firmware.
UpgradeFileType UpgradeFileTypeOfPath(const char* pszPath);
