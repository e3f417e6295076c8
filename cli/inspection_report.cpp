/*
 * Prints an image's inspection as aligned "name: value" lines, going only as far as the inspection
 * got: the header fields if a header was read, the stream figures if a stream was decoded. The
 * image path and the closing verdict are printed in every case, so even a file without a readable
 * header gets a result.
 */
#include "cli/inspection_report.h"

#include <cstdint>

#include "image/upgrade_kinds.h"

namespace {

void WriteHexBytes(const std::uint8_t* pBytes, std::size_t nCount, std::FILE* pOut) {
    for (std::size_t nIndex = 0; nIndex < nCount; ++nIndex) {
        // The blank goes before every byte but the first, so 0x0A and 0xFF give "0A FF" with
        // nothing trailing.
        std::fprintf(pOut, nIndex == 0 ? "%02X" : " %02X", pBytes[nIndex]);
    }
}

void WriteLabel(const CImageInspection& inspection, std::FILE* pOut) {
    const ImageHeader& header = inspection.header;
    std::fputs("label:          ", pOut);
    // The label is shown as text only for a known kind that is not compressed; otherwise its bytes
    // are printed in hex. The type is looked up only when bKnownType says eType means something.
    const CUpgradeKind* pKind = inspection.bKnownType ? FindUpgradeKind(inspection.eType) : nullptr;
    if (pKind != nullptr && !pKind->bCompressed) {
        // The precision bounds the read, so a label that fills its whole field needs no closing
        // null; a shorter one stops at its null.
        std::fprintf(pOut, "\"%.*s\"\n", static_cast<int>(IMAGE_LABEL_SIZE), header.label);
        return;
    }
    WriteHexBytes(header.label, IMAGE_LABEL_SIZE, pOut);
    std::fputc('\n', pOut);
}

void WriteHeaderFields(const CImageInspection& inspection, std::FILE* pOut) {
    const ImageHeader& header = inspection.header;
    // The word is read straight from the lookup's result, so a type marked known must be one that
    // FindUpgradeKind finds.
    std::fprintf(pOut, "kind:           %s\n",
                 inspection.bKnownType ? FindUpgradeKind(inspection.eType)->pszWord : "unknown");
    std::fprintf(pOut, "type codes:     0x%08X 0x%08X 0x%08X\n", header.typeCode, header.typeParam1,
                 header.typeParam2);
    std::fprintf(pOut, "magic:          0x%04X\n", header.magic);
    // Stored and actual values stand side by side, here and for the CRC, so that a mismatch shows
    // which check failed.
    std::fprintf(pOut, "body length:    stored %u, actual %llu\n", header.bodyLength,
                 static_cast<unsigned long long>(inspection.nActualBodyLength));
    std::fprintf(pOut, "crc:            stored 0x%04X, computed 0x%04X\n", header.crc,
                 inspection.nComputedCrc);
    WriteLabel(inspection, pOut);
    std::fputs("lead-in:        ", pOut);
    WriteHexBytes(header.leadWord0, IMAGE_LEAD_WORD_SIZE, pOut);
    // WriteHexBytes puts no blank before its first byte, so the one between the two words is
    // written here.
    std::fputc(' ', pOut);
    WriteHexBytes(header.leadWord1, IMAGE_LEAD_WORD_SIZE, pOut);
    std::fputc('\n', pOut);
}

void WriteStream(const CImageInspection& inspection, std::FILE* pOut) {
    const CStreamSummary& stream = inspection.stream;
    // When decoding stopped early the size counts only what came out until then, and the suffix
    // says so.
    std::fprintf(pOut, "decoded size:   %llu bytes%s\n",
                 static_cast<unsigned long long>(stream.nDecodedBytes),
                 inspection.eStreamStatus == StreamDecodeStatus::Done ? "" : " before the fault");
    // Stored blocks are derived: 10 blocks with 7 compressed leave 3. The unsigned subtraction
    // relies on the compressed count never exceeding the total.
    std::fprintf(pOut, "blocks:         %u (%u compressed, %u stored)\n", stream.nBlocks,
                 stream.nCompressedBlocks, stream.nBlocks - stream.nCompressedBlocks);
}

}  // namespace

void WriteInspectionReport(const char* pszImagePath, const char* pszExtractPath,
                           const CImageInspection& inspection, std::FILE* pOut) {
    std::fprintf(pOut, "image:          %s\n", pszImagePath);
    if (inspection.bHeaderRead) {
        WriteHeaderFields(inspection, pOut);
    }
    if (inspection.bStreamDecoded) {
        WriteStream(inspection, pOut);
    }
    // The extraction line needs both a requested path and a valid image; an invalid one leaves it
    // out even if a path was given.
    if (pszExtractPath != nullptr && inspection.IsValid()) {
        std::fprintf(pOut, "extracted:      %s\n", pszExtractPath);
    }
    std::fprintf(pOut, "result:         %s\n", inspection.IsValid() ? "valid" : "invalid");
}
