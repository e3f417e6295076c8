#include "image/prepare_upgrade_file.h"

#include <cstdio>
#include <cstring>

#include "image/compressed_stream.h"
#include "image/firmware_lead_in.h"
#include "image/image_writer.h"
#include "image/upgrade_kinds.h"
#include "image/upgrade_names.h"
#include "platform/file_moves.h"
#include "platform/new_file.h"
#include "platform/path_kind.h"

namespace {

// Room for the longest path that the C library promises to open.
constexpr std::size_t UPGRADE_NAME_SIZE = FILENAME_MAX;

// One preparation: the names derived from the operator's path, and its way of giving up.
class CUpgradePreparation {
public:
    CUpgradePreparation(const CancelCheck& fnCancelled, CHeldFile* pImage)
        : m_fnCancelled(fnCancelled), m_pImage(pImage) {}

    bool DeriveNames(const char* pszPath);
    const std::string& SourcePath() const { return m_strSourcePath; }
    const std::string& ImagePath() const { return m_strImagePath; }

    bool WriteCompressed(UpgradeFileType eType);
    bool WritePlain(UpgradeFileType eType);

private:
    bool ReserveCompressedName();

    const CancelCheck& m_fnCancelled;
    CHeldFile* m_pImage;
    std::string m_strSourcePath;
    std::string m_strImagePath;
    std::string m_strCompressedPath;
};

bool DeriveName(const char* pszPath, const char* pszExtension, std::string* pstrName) {
    char szName[UPGRADE_NAME_SIZE];
    if (!DeriveUpgradeName(pszPath, pszExtension, szName, sizeof szName)) {
        return false;
    }
    *pstrName = szName;
    return true;
}

bool CUpgradePreparation::DeriveNames(const char* pszPath) {
    if (std::strlen(pszPath) >= UPGRADE_NAME_SIZE) {
        return false;
    }
    m_strSourcePath = pszPath;
    return DeriveName(pszPath, IMAGE_EXTENSION, &m_strImagePath) &&
           DeriveName(pszPath, COMPRESSED_EXTENSION, &m_strCompressedPath);
}

// The compressed file's name is taken here, by a new file, so that it never replaces a file of the
// operator's: where the derived name is taken (by the operator's own file among others), a
// numbered name beside it is used instead. The stream then replaces that new file by rename, so
// a link put in its place meanwhile is replaced, never written through.
bool CUpgradePreparation::ReserveCompressedName() {
    std::string strCreated;
    CFile file;
    if (!CreateNewFile(file, m_strCompressedPath, &strCreated)) {
        return false;
    }
    file.Close();
    if (strCreated.size() >= UPGRADE_NAME_SIZE) {
        RemoveFile(strCreated.c_str());
        return false;
    }
    m_strCompressedPath = strCreated;
    return true;
}

bool CUpgradePreparation::WriteCompressed(UpgradeFileType eType) {
    if (KindOfPath(m_strSourcePath.c_str()) != PathKind::RegularFile || !ReserveCompressedName()) {
        return false;
    }
    const char* pszCompressed = m_strCompressedPath.c_str();
    if (CompressFile(m_strSourcePath.c_str(), pszCompressed, m_fnCancelled) != 0) {
        RemoveFile(pszCompressed);
        return false;
    }
    const int nResult =
        WriteImageFile(pszCompressed, m_strImagePath.c_str(), eType,
                       ReadFirmwareLeadIn(m_strSourcePath.c_str()), m_fnCancelled, m_pImage);
    RemoveFile(pszCompressed);
    return nResult == 0;
}

bool CUpgradePreparation::WritePlain(UpgradeFileType eType) {
    return WriteImageFile(m_strSourcePath.c_str(), m_strImagePath.c_str(), eType, m_fnCancelled,
                          m_pImage) == 0;
}

}  // namespace

std::string PrepareUpgradeFile(const char* pszPath, UpgradeFileType eType,
                               const CancelCheck& fnCancelled, CHeldFile* pImage) {
    CUpgradePreparation preparation(fnCancelled, pImage);
    // Writing the image over the operator's own file would empty it before reading it.
    if (!preparation.DeriveNames(pszPath) || preparation.ImagePath() == preparation.SourcePath()) {
        return {};
    }
    const CUpgradeKind* pKind = FindUpgradeKind(eType);
    if (pKind == nullptr) {
        return {};
    }
    const bool bWritten =
        pKind->bCompressed ? preparation.WriteCompressed(eType) : preparation.WritePlain(eType);
    return bWritten ? preparation.ImagePath() : std::string();
}
