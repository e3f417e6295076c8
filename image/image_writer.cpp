#include "image/image_writer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "image/date_label.h"
#include "image/file_pair.h"
#include "image/image_clock.h"
#include "image/image_crc.h"
#include "image/image_header.h"
#include "image/upgrade_kinds.h"
#include "platform/replacing_file.h"

namespace {

constexpr std::size_t COPY_BUFFER_SIZE = 512;

// What the copy of a body yields for the header.
struct CBodyCopy {
    long long nLength;   // -1 on a read error, a short write or when cancelled
    std::uint16_t nCrc;  // the register before the closing zeros
};

constexpr CBodyCopy FAILED_COPY{-1, 0};

// Copies the source behind the header while running the CRC.
CBodyCopy CopyBody(std::FILE* pSource, CFile& image, const CancelCheck& fnCancelled) {
    std::uint8_t copyBuffer[COPY_BUFFER_SIZE];
    CBodyCopy copy{0, CRC_INITIAL};
    for (;;) {
        if (IsCancelled(fnCancelled)) {
            return FAILED_COPY;
        }
        const std::size_t nRead = std::fread(copyBuffer, 1, COPY_BUFFER_SIZE, pSource);
        if (nRead == 0) {
            return std::ferror(pSource) != 0 ? FAILED_COPY : copy;
        }
        copy.nCrc = UpdateCrc(copy.nCrc, copyBuffer, nRead);
        if (!image.Write(copyBuffer, nRead)) {
            return FAILED_COPY;
        }
        copy.nLength += static_cast<long long>(nRead);
    }
}

// Only a compressed body's header carries the operator's lead-in; the other kinds carry zeros in
// the lead words and their date as the label, so that they never depend on an earlier firmware
// preparation.
ImageHeader BuildHeader(const CUpgradeKind& kind, const CBodyCopy& body,
                        const FirmwareLeadIn& leadIn, const std::tm& date) {
    ImageHeader header{};
    const CImageTypeCodes& codes = kind.codes;
    header.magic = IMAGE_MAGIC;
    header.crc = FinishCrc(body.nCrc);
    header.bodyLength = static_cast<std::uint32_t>(body.nLength);
    header.typeCode = codes.nTypeCode;
    header.typeParam1 = codes.nTypeParam1;
    header.typeParam2 = codes.nTypeParam2;
    if (kind.bCompressed) {
        const std::uint8_t* pLeadIn = leadIn.data();
        std::memcpy(header.leadWord0, pLeadIn, IMAGE_LEAD_WORD_SIZE);
        std::memcpy(header.leadWord1, pLeadIn + IMAGE_LEAD_WORD_SIZE, IMAGE_LEAD_WORD_SIZE);
        std::memcpy(header.label, pLeadIn + 2 * IMAGE_LEAD_WORD_SIZE, IMAGE_LABEL_SIZE);
    } else {
        FormatDateLabel(date, reinterpret_cast<char*>(header.label), IMAGE_LABEL_SIZE);
    }
    return header;
}

int WriteImage(std::FILE* pSource, CFile& image, const CUpgradeKind& kind,
               const FirmwareLeadIn& leadIn, const std::tm& date, const CancelCheck& fnCancelled) {
    if (!image.Seek(IMAGE_HEADER_SIZE)) {
        return -1;
    }
    const CBodyCopy body = CopyBody(pSource, image, fnCancelled);
    if (body.nLength < 0 || !image.Seek(0)) {
        return -1;
    }
    std::uint8_t headerBytes[IMAGE_HEADER_SIZE];
    EncodeImageHeader(BuildHeader(kind, body, leadIn, date), headerBytes);
    return image.Write(headerBytes, IMAGE_HEADER_SIZE) ? 0 : -1;
}

}  // namespace

int WriteImageFile(const char* sourcePath, const char* imagePath, UpgradeFileType type,
                   const FirmwareLeadIn& leadIn, const CancelCheck& fnCancelled, CHeldFile* pHeld) {
    const CUpgradeKind* pKind = FindUpgradeKind(type);
    if (pKind == nullptr) {
        return -1;
    }
    const std::tm date = ReadImageClock();
    CReplacingFile image(imagePath);
    std::FILE* pSource = nullptr;
    if (!OpenFilePair(sourcePath, &image, &pSource)) {
        return -1;
    }
    const int nResult = WriteImage(pSource, image.File(), *pKind, leadIn, date, fnCancelled);
    std::fclose(pSource);
    // A file system may tell of a write error only at the close.
    return nResult == 0 && image.Commit(pHeld) ? 0 : -1;
}

int WriteImageFile(const char* sourcePath, const char* imagePath, UpgradeFileType type,
                   const CancelCheck& fnCancelled, CHeldFile* pHeld) {
    return WriteImageFile(sourcePath, imagePath, type, FirmwareLeadIn{}, fnCancelled, pHeld);
}
