#pragma once

#include <cstdint>
#include <string_view>

#include "image/upgrade_file_type.h"

// The codes that tell the gateway what kind of image it receives.
struct CImageTypeCodes {
    std::uint32_t nTypeCode;
    std::uint32_t nTypeParam1;
    std::uint32_t nTypeParam2;
};

// Everything that differs from one kind of upgrade to another. A new kind is one more row of
// UPGRADE_KINDS (and, in the upgrade dialog, its radio button).
struct CUpgradeKind {
    UpgradeFileType eType;
    const char* pszWord;        // names it on the command line
    const char* pszExtension;   // of the operator's files of this kind, without the dot
    const char* pszRemoteName;  // the gateway tells the kind of an image by this name alone
    CImageTypeCodes codes;      // in the image header
    // The body is the compressed stream, and the header carries the file's first 32 bytes, which
    // the compressed body no longer shows. Otherwise the body is the file unchanged and the header
    // carries the date.
    bool bCompressed;
    const char* pszBrowseFilter;  // what the open-file dialog offers: description|pattern|
};

// One kind a row, columns aligned.
// clang-format off
inline constexpr CUpgradeKind UPGRADE_KINDS[] = {
    {UpgradeFileType::Firmware,    "firmware",     "bin", "GATEFIRM.BIN",
     {0x00021600, 0x00402000, 0x00402040}, true,  "bin files(*.bin)|*.bin|"},
    {UpgradeFileType::VoiceCoders, "voice-coders", "hst", "ACBIN.HST",
     {0x00140200, 0, 0},                   false, "hst files(*.hst)|*.hst|"},
    {UpgradeFileType::H323Stack,   "h323-stack",   "pdl", "H323.PDL",
     {0x00160200, 0, 0},                   false, "pdl files(*.pdl)|*.pdl|"},
};
// clang-format on

// The row of a kind, by what names it; nullptr when no row does.
const CUpgradeKind* FindUpgradeKind(UpgradeFileType eType);
const CUpgradeKind* FindUpgradeKindByWord(std::string_view strWord);
const CUpgradeKind* FindUpgradeKindByTypeCode(std::uint32_t nTypeCode);
// The extension in any case of letters.
const CUpgradeKind* FindUpgradeKindByExtension(std::string_view strExtension);
