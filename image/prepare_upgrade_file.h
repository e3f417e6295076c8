#pragma once

#include <string>

#include "image/cancel_check.h"
#include "image/upgrade_file_type.h"
#include "platform/held_file.h"

// Writes the upgrade image of the operator's file next to it and returns the image's path; empty
// when the image could not be made or fnCancelled stopped it, with no file of the preparation left
// behind. Every file it writes is new and takes its name by rename, so the operator's file, and
// any file that a link at one of those names points to, is never changed. With pImage, the image
// that was written stays open there for reading: many images share one name (fw.bin and fw.hst
// both give fw.~~~), and another preparation may replace the file at that path at any time. Each
// call keeps its names and buffers to itself: preparations of different files may run on several
// threads at once.
std::string PrepareUpgradeFile(const char* pszPath, UpgradeFileType eType,
                               const CancelCheck& fnCancelled = {}, CHeldFile* pImage = nullptr);
