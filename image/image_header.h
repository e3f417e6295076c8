#pragma once

#include <cstddef>
#include <cstdint>

// The 512 bytes in front of every image body. Numbers are big-endian; every byte that no field
// covers is zero.
inline constexpr std::size_t IMAGE_HEADER_SIZE = 512;
inline constexpr std::size_t IMAGE_LEAD_WORD_SIZE = 4;
inline constexpr std::size_t IMAGE_LABEL_SIZE = 24;
inline constexpr std::uint16_t IMAGE_MAGIC = 0xABCD;

// Byte offsets of the fields.
inline constexpr std::size_t IMAGE_LEAD_WORD0_OFFSET = 0x00;
inline constexpr std::size_t IMAGE_LEAD_WORD1_OFFSET = 0x04;
inline constexpr std::size_t IMAGE_LABEL_OFFSET = 0x0A;
inline constexpr std::size_t IMAGE_MAGIC_OFFSET = 0x24;
inline constexpr std::size_t IMAGE_CRC_OFFSET = 0x26;
inline constexpr std::size_t IMAGE_BODY_LENGTH_OFFSET = 0x28;
inline constexpr std::size_t IMAGE_TYPE_CODE_OFFSET = 0x2C;
inline constexpr std::size_t IMAGE_TYPE_PARAM1_OFFSET = 0x30;
inline constexpr std::size_t IMAGE_TYPE_PARAM2_OFFSET = 0x34;
inline constexpr std::size_t IMAGE_FIELDS_END = 0x38;

struct ImageHeader {
    std::uint8_t leadWord0[IMAGE_LEAD_WORD_SIZE];  // bytes as they stand, no byte order
    std::uint8_t leadWord1[IMAGE_LEAD_WORD_SIZE];
    std::uint8_t label[IMAGE_LABEL_SIZE];
    std::uint16_t magic;
    std::uint16_t crc;
    std::uint32_t bodyLength;
    std::uint32_t typeCode;
    std::uint32_t typeParam1;
    std::uint32_t typeParam2;
};

void EncodeImageHeader(const ImageHeader& header, std::uint8_t* pBytes);

// Reads the fields; false when a byte that no field covers is not zero.
bool DecodeImageHeader(const std::uint8_t* pBytes, ImageHeader* pHeader);
