#pragma once

#include "image/upgrade_file_type.h"

// Writes the image of the file sourcePath into imagePath (created, or emptied): the 512-byte
// header, then the source's bytes unchanged as the body. 0 on success; -1 when a file cannot be
// opened, a read fails or a write comes up short. A source that cannot be opened leaves imagePath
// untouched; a later failure may leave a partial image without a valid header.
int WriteImageFile(const char* sourcePath, const char* imagePath, UpgradeFileType type);
