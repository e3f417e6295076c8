#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "image/upgrade_file_type.h"
#include "platform/held_file.h"

// What the operator sees of a made image before anything is sent, read back from the image
// itself rather than from what was meant to be written.
struct CImageSummary {
    const char* pszKind = "";        // the kind's word
    const char* pszRemoteName = "";  // the name the gateway takes it under
    std::uint32_t uBodyLength = 0;
    std::uint64_t uImageSize = 0;  // header and body: what each gateway receives
    bool bCompressed = false;
    std::uint16_t uCrc = 0;
};

// The summary of image, made for eType; nothing when its header cannot be read.
std::optional<CImageSummary> SummarizeImage(const CHeldFile& image, UpgradeFileType eType);

// "firmware as GATEFIRM.BIN: body 1234 bytes, compressed, CRC 0x1A2B".
std::string SummaryText(const CImageSummary& summary);
