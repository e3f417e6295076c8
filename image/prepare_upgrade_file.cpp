#include "image/prepare_upgrade_file.h"

#include <cstdio>
#include <cstring>

#include "image/compressed_stream.h"
#include "image/firmware_lead_in.h"
#include "image/image_writer.h"
#include "image/upgrade_names.h"

namespace {

// Room for the longest path that the C library promises to open.
constexpr std::size_t UPGRADE_NAME_SIZE = FILENAME_MAX;

char upgradeSourcePath[UPGRADE_NAME_SIZE];
char upgradeImagePath[UPGRADE_NAME_SIZE];
char upgradeCompressedPath[UPGRADE_NAME_SIZE];

bool DeriveNames(const char* pszPath) {
    if (std::strlen(pszPath) >= UPGRADE_NAME_SIZE) {
        return false;
    }
    std::strcpy(upgradeSourcePath, pszPath);
    return DeriveUpgradeName(pszPath, IMAGE_EXTENSION, upgradeImagePath, UPGRADE_NAME_SIZE) &&
           DeriveUpgradeName(pszPath, COMPRESSED_EXTENSION, upgradeCompressedPath,
                             UPGRADE_NAME_SIZE);
}

// Cleared first, so that a short or unreadable file never passes on bytes of an earlier firmware.
void ReadFirmwareLeadIn() {
    std::memset(FirmwareLeadIn, 0, FIRMWARE_LEAD_IN_SIZE);
    std::FILE* pFile = std::fopen(upgradeSourcePath, "rb");
    if (pFile != nullptr) {
        std::fread(FirmwareLeadIn, 1, FIRMWARE_LEAD_IN_SIZE, pFile);
        std::fclose(pFile);
    }
}

const char* PrepareFirmware() {
    // An operator's file that already carries the temporary extension would be overwritten.
    if (std::strcmp(upgradeCompressedPath, upgradeSourcePath) == 0) {
        return nullptr;
    }
    if (CompressFile(upgradeSourcePath, upgradeCompressedPath) != 0) {
        return nullptr;
    }
    ReadFirmwareLeadIn();
    const int nResult =
        WriteImageFile(upgradeCompressedPath, upgradeImagePath, UpgradeFileType::Firmware);
    std::remove(upgradeCompressedPath);
    return nResult == 0 ? upgradeImagePath : nullptr;
}

}  // namespace

const char* PrepareUpgradeFile(const char* pszPath, UpgradeFileType eType) {
    if (!DeriveNames(pszPath)) {
        return nullptr;
    }
    // Writing the image would empty the operator's own file before reading it.
    if (std::strcmp(upgradeImagePath, upgradeSourcePath) == 0) {
        return nullptr;
    }
    if (eType == UpgradeFileType::Firmware) {
        return PrepareFirmware();
    }
    return WriteImageFile(upgradeSourcePath, upgradeImagePath, eType) == 0 ? upgradeImagePath
                                                                           : nullptr;
}
