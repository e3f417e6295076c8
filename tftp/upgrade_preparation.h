#pragma once

#include <cstdint>

#include "image/cancel_check.h"
#include "image/upgrade_file_type.h"
#include "platform/file_api.h"
#include "platform/held_file.h"
#include "tftp/tftp_report.h"

// The upgrade image of an operator's file, made ready to send: the image itself, held open since
// it was written, and the name that the gateway takes it under; or, when it cannot be sent, the
// final report that says why. What is sent is always what was made here: the image's path is
// shared by every file of that name (fw.bin and fw.hst both give fw.~~~), and anyone may put
// another image there meanwhile.
struct CPreparedUpgrade {
    CHeldFile image;  // not held when there is nothing to send
    const char* pszRemoteName = nullptr;
    CTftpReport failure;
    bool bInterrupted = false;  // fnCancelled stopped the preparation

    bool IsReady() const { return image.IsHeld(); }
};

// Writes the image of pszPath beside it. The gateway tells the kind of upgrade by the name alone,
// so the image goes out instead of the operator's file, which stays as it was. One home for this
// step, whether one session sends the image or many do. nMaxSize is the largest image that the
// transfer can carry, which depends on the block size it asks for. fnCancelled is asked between
// blocks, so that an operator who gives up on a large image is heard before it is complete.
CPreparedUpgrade PrepareUpgrade(const char* pszPath, UpgradeFileType eType, IFileApi& files,
                                std::int64_t nMaxSize, const CancelCheck& fnCancelled = {});

// What a preparation of pszPath that its caller stopped gives.
CPreparedUpgrade InterruptedPreparation(const char* pszPath);
