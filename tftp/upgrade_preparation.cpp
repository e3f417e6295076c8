#include "tftp/upgrade_preparation.h"

#include "image/image_header.h"
#include "image/prepare_upgrade_file.h"
#include "image/upgrade_kinds.h"
#include "platform/file.h"

namespace {

// An image whose body is the operator's file unchanged is too large exactly when the file is: it
// is refused before an image of that size is written. A file that cannot be read is left to the
// preparation, which fails on it.
bool ImageCanBeSent(const char* pszPath, const CUpgradeKind& kind, IFileApi& files,
                    std::int64_t nMaxSize) {
    CFile file(files);
    return kind.bCompressed || !file.Open(pszPath, CFile::Mode::Read) ||
           file.Size() + static_cast<std::int64_t>(IMAGE_HEADER_SIZE) <= nMaxSize;
}

}  // namespace

CPreparedUpgrade PrepareUpgrade(const char* pszPath, UpgradeFileType eType, IFileApi& files,
                                std::int64_t nMaxSize, const CancelCheck& fnCancelled) {
    CPreparedUpgrade prepared;
    const CUpgradeKind* pKind = FindUpgradeKind(eType);
    if (pKind != nullptr && !ImageCanBeSent(pszPath, *pKind, files, nMaxSize)) {
        prepared.failure = CTftpReport(TftpReportCode::TooLargeToSend, {}, {},
                                       static_cast<std::uint64_t>(nMaxSize));
        return prepared;
    }
    if (pKind != nullptr) {
        PrepareUpgradeFile(pszPath, eType, fnCancelled, &prepared.image);
    }
    if (!prepared.IsReady() && IsCancelled(fnCancelled)) {
        return InterruptedPreparation(pszPath);
    }
    if (!prepared.IsReady()) {
        prepared.failure = CTftpReport(TftpReportCode::ImageNotMade, pszPath);
        return prepared;
    }
    prepared.pszRemoteName = pKind->pszRemoteName;
    return prepared;
}

CPreparedUpgrade InterruptedPreparation(const char* pszPath) {
    CPreparedUpgrade prepared;
    prepared.bInterrupted = true;
    prepared.failure = CTftpReport(TftpReportCode::PreparationInterrupted, pszPath);
    return prepared;
}
