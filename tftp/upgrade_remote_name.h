#pragma once

#include "image/upgrade_file_type.h"

// The name under which the gateway expects each kind of upgrade image, in upper case as it must
// go out; nullptr for a value that names no kind.
const char* UpgradeRemoteName(UpgradeFileType eType);
