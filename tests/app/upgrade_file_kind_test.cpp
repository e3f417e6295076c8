/*
 * Checks that the kind of an upgrade file is decided by the extension of its path.
 */
#include <gtest/gtest.h>

#include "app/upgrade_file_kind.h"

namespace {

struct CKindCase {
    const char* pszPath;
    UpgradeFileType eType;
};

TEST(UpgradeFileTypeOfPathTest, ExtensionNamesTheKind) {
    // Only the last extension of the file name counts, in either case: archive.pdl.bin is
    // firmware, the .hst of a folder is ignored, yet a file named just .hst has that extension.
    // Everything else, the empty path included, falls back to Firmware.
    const CKindCase CASES[] = {
        {"/fw/main.bin", UpgradeFileType::Firmware},
        {"/fw/MAIN.BIN", UpgradeFileType::Firmware},
        {"/fw/codecs.hst", UpgradeFileType::VoiceCoders},
        {"codecs.HsT", UpgradeFileType::VoiceCoders},
        {"/fw/stack.pdl", UpgradeFileType::H323Stack},
        {"/fw/STACK.PDL", UpgradeFileType::H323Stack},
        {"/fw/archive.pdl.bin", UpgradeFileType::Firmware},
        {"/fw/stack.pdlx", UpgradeFileType::Firmware},
        {"/fw.hst/image", UpgradeFileType::Firmware},
        {"/fw/noextension", UpgradeFileType::Firmware},
        {"/fw/.hst", UpgradeFileType::VoiceCoders},
        {"", UpgradeFileType::Firmware},
    };
    for (const CKindCase& test : CASES) {
        EXPECT_EQ(UpgradeFileTypeOfPath(test.pszPath), test.eType) << test.pszPath;
    }
}

}  // namespace
