/*
 * Reads an image's header back and words it for the operator. The body is not read, so its length
 * and the CRC are those the header declares.
 */
#include "app/image_summary.h"

#include <cstdio>

#include "image/image_header.h"
#include "image/upgrade_kinds.h"
#include "platform/file.h"

std::optional<CImageSummary> SummarizeImage(const CHeldFile& image, UpgradeFileType eType) {
    const CUpgradeKind* pKind = FindUpgradeKind(eType);
    CFile file;
    std::uint8_t header[IMAGE_HEADER_SIZE];
    ImageHeader fields{};
    // The order matters: the file is opened before it is read, and the header is decoded only once
    // all its bytes have arrived.
    if (pKind == nullptr || !file.Open(image) ||
        file.Read(header, sizeof header) != static_cast<long>(sizeof header) ||
        !DecodeImageHeader(header, &fields)) {
        return std::nullopt;
    }
    CImageSummary summary;
    summary.pszKind = pKind->pszWord;
    summary.pszRemoteName = pKind->pszRemoteName;
    summary.uBodyLength = fields.bodyLength;
    // Widened to 64 bits before adding, as a body length near the 32-bit limit would otherwise
    // wrap to a tiny size.
    summary.uImageSize = IMAGE_HEADER_SIZE + std::uint64_t{fields.bodyLength};
    summary.bCompressed = pKind->bCompressed;
    summary.uCrc = fields.crc;
    return summary;
}

std::string SummaryText(const CImageSummary& summary) {
    char szText[160];
    // The CRC is padded to four digits: 0x2B shows as 0x002B.
    std::snprintf(szText, sizeof szText, "%s as %s: body %u bytes, %s, CRC 0x%04X", summary.pszKind,
                  summary.pszRemoteName, summary.uBodyLength,
                  summary.bCompressed ? "compressed" : "stored", summary.uCrc);
    return szText;
}
