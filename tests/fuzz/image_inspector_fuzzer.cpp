// Feeds whole image files to the inspector, which reads them by path: each input is written to a
// file of its own and inspected with the decoded body extracted, then the report is written.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/inspection_report.h"
#include "image/image_inspector.h"
#include "tests/support/temp_dir.h"

namespace {

struct CInspectorFiles {
    CTempDir dir;
    std::string strImage = dir.File("image");
    std::string strExtract = dir.File("extract");
    std::FILE* pReport = std::fopen("/dev/null", "w");
};

CInspectorFiles& Files() {
    static CInspectorFiles files;
    return files;
}

bool WriteImage(const std::string& strPath, const std::uint8_t* pData, std::size_t uSize) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (pFile == nullptr) {
        return false;
    }
    const bool bWritten = std::fwrite(pData, 1, uSize, pFile) == uSize;
    return std::fclose(pFile) == 0 && bWritten;
}

long FileSize(const std::string& strPath) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile == nullptr) {
        return -1;
    }
    std::fseek(pFile, 0, SEEK_END);
    const long nSize = std::ftell(pFile);
    std::fclose(pFile);
    return nSize;
}

// A valid image's extracted body is exactly what the inspection says it decoded.
void CheckExtract(const CImageInspection& inspection, const std::string& strExtract) {
    if (!inspection.IsValid()) {
        if (FileSize(strExtract) >= 0) {
            __builtin_trap();  // an invalid image must leave no extracted body behind
        }
        return;
    }
    const std::uint64_t uExpected =
        inspection.bStreamDecoded ? inspection.stream.nDecodedBytes : inspection.nActualBodyLength;
    if (static_cast<std::uint64_t>(FileSize(strExtract)) != uExpected) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uSize) {
    CInspectorFiles& files = Files();
    if (!WriteImage(files.strImage, pData, uSize)) {
        return 0;
    }
    std::remove(files.strExtract.c_str());
    CImageInspection inspection;
    InspectImage(files.strImage.c_str(), files.strExtract.c_str(), &inspection);
    CheckExtract(inspection, files.strExtract);
    WriteInspectionReport(files.strImage.c_str(), files.strExtract.c_str(), inspection,
                          files.pReport);
    return 0;
}
