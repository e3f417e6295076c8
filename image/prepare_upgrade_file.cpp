#include "image/prepare_upgrade_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "image/compressed_stream.h"
#include "image/file_kind.h"
#include "image/firmware_lead_in.h"
#include "image/image_writer.h"
#include "image/new_file.h"
#include "image/upgrade_kinds.h"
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

// Cleared first, so that a short or unreadable file never passes on bytes of an earlier firmware;
// a read that fails part way passes on none of its bytes either.
void ReadFirmwareLeadIn() {
    std::memset(FirmwareLeadIn, 0, FIRMWARE_LEAD_IN_SIZE);
    std::FILE* pFile = std::fopen(upgradeSourcePath, "rb");
    if (pFile == nullptr) {
        return;
    }
    const std::size_t uRead = std::fread(FirmwareLeadIn, 1, FIRMWARE_LEAD_IN_SIZE, pFile);
    if (uRead < FIRMWARE_LEAD_IN_SIZE && std::ferror(pFile) != 0) {
        std::memset(FirmwareLeadIn, 0, FIRMWARE_LEAD_IN_SIZE);
    }
    std::fclose(pFile);
}

// The compressed file's name is taken here, by a new file, so that it never replaces a file of the
// operator's: where the derived name is taken (by the operator's own file among others), a
// numbered name beside it is used instead. The stream then replaces that new file by rename, so
// a link put in its place meanwhile is replaced, never written through.
bool ReserveCompressedName() {
    std::string strCreated;
    std::FILE* pFile = CreateNewFile(upgradeCompressedPath, &strCreated);
    if (pFile == nullptr) {
        return false;
    }
    std::fclose(pFile);
    if (strCreated.size() >= UPGRADE_NAME_SIZE) {
        std::remove(strCreated.c_str());
        return false;
    }
    std::strcpy(upgradeCompressedPath, strCreated.c_str());
    return true;
}

const char* PrepareCompressed(UpgradeFileType eType, const CancelCheck& fnCancelled) {
    if (KindOfFileAt(upgradeSourcePath) != FileKind::Regular || !ReserveCompressedName()) {
        return nullptr;
    }
    if (CompressFile(upgradeSourcePath, upgradeCompressedPath, fnCancelled) != 0) {
        std::remove(upgradeCompressedPath);
        return nullptr;
    }
    ReadFirmwareLeadIn();
    const int nResult = WriteImageFile(upgradeCompressedPath, upgradeImagePath, eType, fnCancelled);
    std::remove(upgradeCompressedPath);
    return nResult == 0 ? upgradeImagePath : nullptr;
}

}  // namespace

const char* PrepareUpgradeFile(const char* pszPath, UpgradeFileType eType,
                               const CancelCheck& fnCancelled) {
    if (!DeriveNames(pszPath)) {
        return nullptr;
    }
    // Writing the image would empty the operator's own file before reading it.
    if (std::strcmp(upgradeImagePath, upgradeSourcePath) == 0) {
        return nullptr;
    }
    const CUpgradeKind* pKind = FindUpgradeKind(eType);
    if (pKind == nullptr) {
        return nullptr;
    }
    if (pKind->bCompressed) {
        return PrepareCompressed(eType, fnCancelled);
    }
    return WriteImageFile(upgradeSourcePath, upgradeImagePath, eType, fnCancelled) == 0
               ? upgradeImagePath
               : nullptr;
}
