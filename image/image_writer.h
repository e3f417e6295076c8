#pragma once

#include "image/cancel_check.h"
#include "image/firmware_lead_in.h"
#include "image/upgrade_file_type.h"
#include "platform/held_file.h"

// Writes the image of the file sourcePath to imagePath: the 512-byte header, then the source's
// bytes unchanged as the body. A firmware header carries leadIn; the other kinds carry zeros and
// their date. The image is written as a new file beside imagePath that replaces it only once
// complete. 0 on success; -1 when a file cannot be opened, a read fails, a write comes up short or
// fnCancelled stops it, imagePath then untouched and no new file left. With pHeld, the image
// written stays open there for reading, named by imagePath (CHeldFile). Keeps no state between
// calls, so images may be written on several threads at once.
int WriteImageFile(const char* sourcePath, const char* imagePath, UpgradeFileType type,
                   const FirmwareLeadIn& leadIn, const CancelCheck& fnCancelled = {},
                   CHeldFile* pHeld = nullptr);

// The same with a lead-in of zeros.
int WriteImageFile(const char* sourcePath, const char* imagePath, UpgradeFileType type,
                   const CancelCheck& fnCancelled = {}, CHeldFile* pHeld = nullptr);
