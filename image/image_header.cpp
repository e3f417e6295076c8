/*
 * Converts an image header between its struct and its 512 bytes, with both directions using the
 * same offsets. Numbers go through the big-endian helpers, while the lead words and the label are
 * copied as raw bytes. Field values are not judged here: a wrong magic or length still decodes,
 * and the caller compares it.
 */
#include "image/image_header.h"

#include <algorithm>
#include <cstring>

#include "image/byte_order.h"

namespace {

// The reserved ranges: [begin, end) pairs.
constexpr std::size_t RESERVED_RANGES[][2] = {
    {0x08, IMAGE_LABEL_OFFSET},
    {IMAGE_LABEL_OFFSET + IMAGE_LABEL_SIZE, IMAGE_MAGIC_OFFSET},
    {IMAGE_FIELDS_END, IMAGE_HEADER_SIZE},
};

}  // namespace

void EncodeImageHeader(const ImageHeader& header, std::uint8_t* pBytes) {
    // Clearing the whole block first gives the reserved ranges the zeros that DecodeImageHeader
    // looks for; pBytes must have room for all 512 bytes.
    std::memset(pBytes, 0, IMAGE_HEADER_SIZE);
    std::memcpy(pBytes + IMAGE_LEAD_WORD0_OFFSET, header.leadWord0, IMAGE_LEAD_WORD_SIZE);
    std::memcpy(pBytes + IMAGE_LEAD_WORD1_OFFSET, header.leadWord1, IMAGE_LEAD_WORD_SIZE);
    std::memcpy(pBytes + IMAGE_LABEL_OFFSET, header.label, IMAGE_LABEL_SIZE);
    StoreBigEndian16(pBytes + IMAGE_MAGIC_OFFSET, header.magic);
    StoreBigEndian16(pBytes + IMAGE_CRC_OFFSET, header.crc);
    StoreBigEndian32(pBytes + IMAGE_BODY_LENGTH_OFFSET, header.bodyLength);
    StoreBigEndian32(pBytes + IMAGE_TYPE_CODE_OFFSET, header.typeCode);
    StoreBigEndian32(pBytes + IMAGE_TYPE_PARAM1_OFFSET, header.typeParam1);
    StoreBigEndian32(pBytes + IMAGE_TYPE_PARAM2_OFFSET, header.typeParam2);
}

bool DecodeImageHeader(const std::uint8_t* pBytes, ImageHeader* pHeader) {
    std::memcpy(pHeader->leadWord0, pBytes + IMAGE_LEAD_WORD0_OFFSET, IMAGE_LEAD_WORD_SIZE);
    std::memcpy(pHeader->leadWord1, pBytes + IMAGE_LEAD_WORD1_OFFSET, IMAGE_LEAD_WORD_SIZE);
    std::memcpy(pHeader->label, pBytes + IMAGE_LABEL_OFFSET, IMAGE_LABEL_SIZE);
    pHeader->magic = LoadBigEndian16(pBytes + IMAGE_MAGIC_OFFSET);
    pHeader->crc = LoadBigEndian16(pBytes + IMAGE_CRC_OFFSET);
    pHeader->bodyLength = LoadBigEndian32(pBytes + IMAGE_BODY_LENGTH_OFFSET);
    pHeader->typeCode = LoadBigEndian32(pBytes + IMAGE_TYPE_CODE_OFFSET);
    pHeader->typeParam1 = LoadBigEndian32(pBytes + IMAGE_TYPE_PARAM1_OFFSET);
    pHeader->typeParam2 = LoadBigEndian32(pBytes + IMAGE_TYPE_PARAM2_OFFSET);
    // Runs after the fields are stored, so *pHeader is filled even when the result is false. The
    // ranges come to bytes 0x08-0x09, 0x22-0x23 and 0x38-0x1FF.
    for (const auto& range : RESERVED_RANGES) {
        if (std::any_of(pBytes + range[0], pBytes + range[1],
                        [](std::uint8_t nByte) { return nByte != 0; })) {
            return false;
        }
    }
    return true;
}
